/*
 * Builds an overlay of log lines and keeps it up to date. AddTo creates the objects once; after
 * that Update reads the keys and, while the panel is open, calls Refresh, which rewrites the
 * labels only when the log's running count differs from shownCount. For screenshots this code only
 * picks a free path and hands it to the RequestScreenshot callback, which does the saving.
 */
#include "game/diagnostics/log_viewer.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_event_handler.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"

namespace game {

using namespace engine;

namespace {

constexpr int OverlayDepth = 950;  // over the adverts (900), under toasts (1000)
constexpr int LineHeight = 22;
constexpr int TitleHeight = 44;
constexpr int Margin = 14;

class ScreenshotButton : public Component, public UIEventHandler {
public:
    Ref<LogViewer> Viewer;
    void OnClick() override {
        // The reference is tested because the button holds the viewer without owning it. The
        // returned path is not needed here.
        if (Viewer) Viewer->TakeScreenshot();
    }
};

Color ColourOf(LogType type) {
    switch (type) {
        case LogType::Error:
            return {1.0f, 0.42f, 0.38f, 1.0f};
        case LogType::Warning:
            return {1.0f, 0.85f, 0.35f, 1.0f};
        default:
            return {0.88f, 0.9f, 0.94f, 1.0f};
    }
}

// Stretched between the root's edges: left and right in pixels in, top and bottom from the top.
void PlaceFromTop(UIWidget& w, Transform* root, int left, int right, int top, int bottom) {
    w.leftAnchor.Set(root, 0.0f, left);
    w.rightAnchor.Set(root, 1.0f, -right);
    // Offsets count upwards from the root's top edge, hence the minus signs: a line with top 44
    // and bottom 66 gets -44 and -66.
    w.topAnchor.Set(root, 1.0f, -top);
    w.bottomAnchor.Set(root, 1.0f, -bottom);
}

// The label comes back without text or position. Callers must place it and change what differs, as
// the screenshot caption does with its alignment.
UILabel* MakeLabel(Scene& scene, Transform* parent, const char* name, int size, int depth) {
    auto* label = scene.CreateGameObject(name, parent)->AddComponent<UILabel>();
    label->SetDepth(depth);
    label->SetFontSize(size);
    label->SetAlignment(UITextAlignment::Left);
    label->SetOverflow(UILabel::Overflow::ClampContent);
    return label;
}

}  // namespace

LogViewer* LogViewer::AddTo(Scene& scene) {
    GameObject* rootObj = scene.CreateGameObject("Diagnostics UI");
    rootObj->AddComponent<UIRoot>();
    Transform* root = rootObj->transform();
    auto* camera = scene.CreateGameObject("Diagnostics Camera", root)->AddComponent<UICamera>();
    camera->drawOrder = OverlayDepth;
    GameObject* panelObj = scene.CreateGameObject("Log Viewer", root);
    panelObj->AddComponent<UIPanel>()->SetDepth(OverlayDepth);

    // The viewer sits on the root, not on the panel, so hiding the panel leaves the object that
    // listens for the toggle key active.
    auto* viewer = rootObj->AddComponent<LogViewer>();
    viewer->Panel = panelObj;
    // 44 + 16 * 22 + 14 = 410 pixels. The last line ends at 396, and the margin stays free below
    // it.
    const int height = TitleHeight + Lines * LineHeight + Margin;
    GameObject* backObj = scene.CreateGameObject("Log Backdrop", panelObj->transform());
    auto* back = backObj->AddComponent<UISprite>();
    back->SetSpriteName("White");
    back->SetColor({0.03f, 0.04f, 0.07f, 0.9f});
    back->SetDepth(1);
    back->blocksEvents = true;
    PlaceFromTop(*back, root, 0, 0, 0, height);

    viewer->Title = MakeLabel(scene, panelObj->transform(), "Log Title", 20, 3);
    viewer->Title->SetSupportEncoding(true);
    // The keys are written out here, so this text must change along with ToggleKey and
    // ScreenshotKey.
    viewer->Title->SetText("[b]Log[/b]  [A0A8B8]F2 closes, F12 saves a screenshot[-]");
    // The right inset of 260 clears the button, which reaches 220 + 14 = 234 pixels in from the
    // right edge.
    PlaceFromTop(*viewer->Title, root, Margin, 260, 10, TitleHeight - 4);

    GameObject* buttonObj = scene.CreateGameObject("Screenshot Button", panelObj->transform());
    auto* button = buttonObj->AddComponent<UISprite>();
    button->SetSpriteName("Panel");
    button->SetType(UISprite::Type::Sliced);
    button->SetColor({0.22f, 0.42f, 0.78f, 1.0f});
    button->SetDepth(2);
    // Both sides hang on the root's right edge, so the button keeps its width of 220 at any screen
    // width. Vertically it runs from 8 to 40, inside the title bar.
    button->leftAnchor.Set(root, 1.0f, -Margin - 220);
    button->rightAnchor.Set(root, 1.0f, -Margin);
    button->topAnchor.Set(root, 1.0f, -8);
    button->bottomAnchor.Set(root, 1.0f, -TitleHeight + 4);
    buttonObj->AddComponent<ScreenshotButton>()->Viewer = viewer;
    UILabel* caption = MakeLabel(scene, buttonObj->transform(), "Screenshot Caption", 18, 3);
    caption->SetAlignment(UITextAlignment::Center);
    caption->SetVerticalAlignment(UILabel::VerticalAlignment::Middle);
    caption->SetText("Save screenshot");
    caption->SetAnchor(buttonObj->transform());

    for (int i = 0; i < Lines; ++i) {
        UILabel* line = MakeLabel(scene, panelObj->transform(), "Log Line", 17, 3);
        line->SetSupportEncoding(false);  // a message is shown as written, brackets and all
        const int top = TitleHeight + i * LineHeight;
        PlaceFromTop(*line, root, Margin, Margin, top, top + LineHeight);
        viewer->LineLabels.emplace_back(line);
    }
    // The setting decides only the state at start; Show does not write it back.
    panelObj->SetActive(Settings::GetBool(ShowSetting, false));
    return viewer;
}

bool LogViewer::IsShowing() const {
    return Panel && Panel->activeSelf();
}

void LogViewer::Show(bool on) {
    if (!Panel) return;
    Panel->SetActive(on);
    // All ones is a count the log will not reach, so the next Refresh cannot return early and
    // fills every label.
    shownCount = ~std::uint64_t{0};
    if (on) Refresh();
}

// The returned path is where the picture was requested, not proof that the file exists yet.
std::string LogViewer::TakeScreenshot() {
    if (!RequestScreenshot) {
        Debug::LogWarning("Log viewer: screenshots need a window");
        return {};
    }
    const std::filesystem::path folder =
        std::filesystem::path(Application::persistentDataPath()) / "screenshots";
    // With an error code a failure is reported instead of thrown, and a folder that already exists
    // is not an error.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Debug::LogError("Log viewer: cannot make " + folder.string() + ": " + error.message());
        return {};
    }
    // Takes the lowest free number, so gaps are filled: with 0001 and 0003 present, the next file
    // is 0002.
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot-%04d.png", n);
        const std::filesystem::path path = folder / name;
        if (std::filesystem::exists(path, error)) continue;
        RequestScreenshot(path.string());
        return path.string();
    }
    Debug::LogError("Log viewer: " + folder.string() + " holds 9999 screenshots already");
    return {};
}

void LogViewer::Update() {
    if (Input::GetKeyDown(ToggleKey)) Show(!IsShowing());
    if (Input::GetKeyDown(ScreenshotKey)) TakeScreenshot();
    // Runs after both keys, so a line logged by a screenshot request appears in the same frame.
    if (IsShowing()) Refresh();
}

void LogViewer::Refresh() {
    const std::uint64_t written = Debug::WrittenCount();
    if (written == shownCount) return;
    // Noted before the entries are fetched: a line logged in between makes the count differ next
    // time, so it is not missed.
    shownCount = written;
    const std::vector<LogEntry> entries = Debug::Newest(LineLabels.size());
    for (std::size_t i = 0; i < LineLabels.size(); ++i) {
        UILabel* label = LineLabels[i].get();
        if (!label) continue;
        // The newest at the bottom; empty lines above while the log is short.
        const std::size_t blank = LineLabels.size() - entries.size();
        // Entries run from oldest to newest, and there must be no more of them than labels, or the
        // unsigned subtraction would wrap. With 16 labels and 3 entries, blank is 13 and labels 13
        // to 15 show entries 0 to 2.
        if (i < blank) {
            label->SetText("");
            continue;
        }
        // Without a line break, find returns npos and substr keeps the whole message.
        const LogEntry& e = entries[i - blank];
        // One line each: the first of a message's own lines.
        label->SetText(e.message.substr(0, e.message.find('\n')));
        label->SetColor(ColourOf(e.type));
    }
}

}  // namespace game
