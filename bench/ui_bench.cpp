// The interface's per-frame costs on a menu-sized hierarchy: collecting
// widgets in draw order, hit testing a pointer, building the draw list,
// laying out a label, and a frame of the whole UI with a pointer moving.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/engine_loop.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/scripted_ui_input.hpp"
#include "engine/ui/ui_atlas_painter.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_draw_list.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_sprite.hpp"

namespace {

using namespace engine;

// `panels` screens of 10 buttons, each a sliced sprite with a caption.
struct Menu {
    // Owns the whole hierarchy; the camera pointer below refers into it and is only good while
    // this scene lives.
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("Bench");
    UICamera* camera = nullptr;
    // Shared with the camera, so a benchmark can move the pointer by writing to this object
    // between frames.
    std::shared_ptr<ScriptedUIInput> input = std::make_shared<ScriptedUIInput>();

    // Builds root, camera, panels and buttons, then awakens the scene once everything is in place.
    // Each button carries one sprite and one caption label, so 1 panel gives 20 widgets and 10
    // panels give 200.
    explicit Menu(int panels) {
        Debug::SetEchoToStderr(false);
        GameObject* rootObj = scene->CreateGameObject("UI Root");
        rootObj->AddComponent<UIRoot>();
        camera = scene->CreateGameObject("Camera", rootObj->transform())->AddComponent<UICamera>();
        camera->inputSource = input;
        for (int p = 0; p < panels; ++p) {
            GameObject* panel = scene->CreateGameObject("Panel " + std::to_string(p), rootObj->transform());
            panel->AddComponent<UIPanel>()->SetDepth(p);
            for (int b = 0; b < 10; ++b) {
                GameObject* go = scene->CreateGameObject("Button", panel->transform());
                // Buttons are 100 wide at a step of 110, leaving gaps of 10: button 0 sits at x
                // -500 and button 9 at 490. Rows are 50 high at a step of 60, so panel 9 lies at y
                // 240 and no two buttons overlap.
                go->transform()->SetLocalPosition({-500.0f + b * 110.0f, -300.0f + p * 60.0f, 0});
                auto* sprite = go->AddComponent<UISprite>();
                sprite->SetDimensions(100, 50);
                sprite->SetSpriteName("Button");
                sprite->SetType(UISprite::Type::Sliced);
                go->AddComponent<UIButton>();
                GameObject* cap = scene->CreateGameObject("Caption", go->transform());
                auto* label = cap->AddComponent<UILabel>();
                label->SetDimensions(90, 40);
                label->SetDepth(1);  // captions over their buttons, so sprites and text batch apart
                label->SetText("[b]Map[/b] " + std::to_string(b));
            }
        }
        scene->Awaken();
    }
};

void BM_WidgetsInDrawOrder(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(menu.camera->WidgetsInDrawOrder());
    // Worked out from the way Menu is built, not read from the camera: 10 sprites and 10 labels
    // per panel. It must change if the menu's contents do.
    state.counters["widgets"] = static_cast<double>(state.range(0) * 20);
}
BENCHMARK(BM_WidgetsInDrawOrder)->Arg(1)->Arg(10);

void BM_Raycast(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    // The same point is tested each pass, so the figure is for one fixed position and not an
    // average over the screen.
    for (auto _ : state) benchmark::DoNotOptimize(menu.camera->Raycast(Vector2{640, 360}));
}
BENCHMARK(BM_Raycast)->Arg(1)->Arg(10);

void BM_BuildDrawList(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    UIDrawList list;
    list.Build(*menu.camera);  // glyphs rasterised once, as after the first frame
    for (auto _ : state) {
        list.Build(*menu.camera);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // Read after the loop, so both counters describe the last build; the menu doesn't change
    // between passes.
    state.counters["quads"] = static_cast<double>(list.quadCount());
    state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_BuildDrawList)->Arg(1)->Arg(10);

void BM_LabelLayout(benchmark::State& state) {
    Menu menu(1);
    GameObject* go = menu.scene->CreateGameObject("Body");
    auto* label = go->AddComponent<UILabel>();
    label->SetDimensions(400, 200);
    label->SetOverflow(UILabel::Overflow::ShrinkContent);
    std::string body =
        "[FFEE00][b]1234.56[/b][-] total miles driven\n[sup][FFBB00]12.5[-] this session[/sup] ";
    int i = 0;
    for (auto _ : state) {
        // The last digit alternates between 0 and 1, so the label never receives the text it
        // already holds and can't answer from an unchanged layout. Joining the string is part of
        // the measured time.
        label->SetText(body + std::to_string(i++ & 1));
        benchmark::DoNotOptimize(label->printedSize());
    }
}
BENCHMARK(BM_LabelLayout);

void BM_UIFrame(benchmark::State& state) {
    Menu menu(static_cast<int>(state.range(0)));
    // Declared after the menu and so destroyed before it: the loop is given a plain pointer to the
    // scene and must not outlast it.
    EngineLoop loop;
    loop.SetScene(menu.scene.get());
    UIDrawList list;
    float x = 0;
    for (auto _ : state) {
        // The pointer is placed before the frame runs, so this frame's input handling sees the new
        // position, and the draw list is built from the result.
        menu.input->mouse = {x, 300};
        // Sweeps right in steps of 7 and starts again once past 1200: 0, 7, 14 up to 1204, then 0.
        // The pointer therefore keeps crossing from one place to the next instead of resting on
        // one widget.
        x = x > 1200 ? 0 : x + 7;
        loop.RunFrame();
        list.Build(*menu.camera);
    }
}
BENCHMARK(BM_UIFrame)->Arg(1)->Arg(10);

// Painting the built-in atlas, which the first frame with a sprite pays for.
void BM_PaintDefaultAtlas(benchmark::State& state) {
    // No Menu is built here, so the echo that its constructor turns off has to be turned off
    // separately.
    Debug::SetEchoToStderr(false);
    for (auto _ : state) benchmark::DoNotOptimize(UIAtlasPainter::BuildDefault());
}
BENCHMARK(BM_PaintDefaultAtlas)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
