/*
 * Builds the demo panel and drives it from end to end. One test feeds the camera a UI input it
 * sets by hand, the other sends scripted mouse and touch events through the engine's input module.
 * Both turn the button's position into a screen point, press there and read the click counter. The
 * first also checks the panel's place, the icon's changing alpha and the quads drawn.
 */
#include <gtest/gtest.h>

#include "content/demo/demo_panel.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/ui/scripted_ui_input.hpp"
#include "engine/ui/ui_draw_list.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace ui_test {
namespace {

class DemoPanelTest : public testing_support::SceneFixture {};

TEST_F(DemoPanelTest, TheButtonCountsClicksAndTheIconFlashes) {
    Screen::width = 1280;
    Screen::height = 720;
    content::DemoPanel ui = content::BuildDemoPanel(*scene);
    auto input = std::make_shared<ScriptedUIInput>();
    ui.camera->inputSource = input;
    scene->Awaken();
    RunFrames(2);

    // The panel hangs in the top-left corner, 20 units in.
    UISides sides = ui.background->GetSides(ui.root->transform());
    // At 1280 by 720 pixels the root spans 1280 by 720 units around its centre, so the screen's
    // left edge is at -640 and its top at 360.
    EXPECT_NEAR(sides.left.x, -640.0f + 20.0f, 1e-3f);
    EXPECT_NEAR(sides.top.y, 360.0f - 20.0f, 1e-3f);

    Vector3 centre = ui.camera->WorldToScreenPoint(ui.button->transform()->position());
    for (int i = 0; i < 3; ++i) {
        input->mouse = {centre.x, centre.y};
        input->mouseDown = true;
        RunFrames(1);
        input->mouseDown = false;
        RunFrames(20);  // apart, so no double clicks matter
    }
    EXPECT_EQ(ui.counter->clicks, 3);
    auto* caption = ui.counter->caption.get();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(UIMarkup::StripTags(caption->text()), "Clicks: 3");

    float a0 = ui.icon->alpha();
    RunFrames(10);
    EXPECT_NE(ui.icon->alpha(), a0);
    EXPECT_TRUE(ui.flash->enabled());

    UIDrawList list;
    list.Build(*ui.camera);
    EXPECT_GE(list.quadCount(), 6u);
}

TEST_F(DemoPanelTest, TheEnginesMouseAndTouchesReachTheButton) {
    Screen::width = 1280;
    Screen::height = 720;
    Input::Reset();
    content::DemoPanel ui = content::BuildDemoPanel(*scene);  // the camera reads the engine's input
    scene->Awaken();
    RunFrames(1);  // the panel takes its place from its anchors
    Vector3 c = ui.camera->WorldToScreenPoint(ui.button->transform()->position());
    Vector2 centre{c.x, c.y};
    auto backend = std::make_unique<ScriptedInputBackend>();
    backend->At(0).MouseMove(centre).At(1).MouseButton(0, true).At(2).MouseButton(0, false);
    backend->At(30).TouchDown(0, centre).At(31).TouchUp(0, centre);
    InputModule input(std::move(backend));
    // The loop is given the address of a local module, so the module must be removed before the
    // test returns. Forty frames run past the last scripted step, the touch's end at 31.
    loop->AddModule(&input);
    RunFrames(40);
    loop->RemoveModule(&input);
    Input::Reset();
    EXPECT_EQ(ui.counter->clicks, 2);
}

}  // namespace
}  // namespace ui_test
