// A player's run through every screen of the game in a real window, once
// with the mouse and once with a game controller, each ending back at the
// main menu. Every screen is saved as a picture under screen-tour/ in the
// working folder (the build tree) and must show a real layout: many
// colours, no flat fill. Skipped without a display or OpenGL.
#include <filesystem>
#include <set>

#include "content/game/game_scene.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/joystick_layout.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_widget.hpp"
#include "game/core/fuel_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/button_handler.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game_window_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using Screen = ScreenManager::ScreenType;
using Action = ButtonHandler::ButtonType;

constexpr int Pad = 0;

class ScreenTourTest : public testing_support::GameWindowFixture {
protected:
    ScreenTourTest() : GameWindowFixture("tour") {}

    void SetUp() override {
        GameWindowFixture::SetUp();
        if (IsSkipped()) return;
        Input::Reset();
        Input::keyboardAsJoystick = false;  // touch mode until the pad arrives
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        input = std::make_unique<InputModule>(std::move(backend));
        loop->AddModule(input.get());
        folder = std::filesystem::current_path() / "screen-tour";
        std::filesystem::create_directories(folder);
        keepDir = folder.string();
    }
    void TearDown() override {
        if (input) loop->RemoveModule(input.get());
        GameWindowFixture::TearDown();
        input.reset();
        Input::Reset();
    }

    // Saves the screen and checks it shows a layout, not a flat fill.
    void Picture(const std::string& name) {
        const DecodedImage img = Shoot(name);
        ASSERT_GT(img.width, 0) << name;
        std::set<int> colours;
        std::size_t largest = 0;
        std::map<int, std::size_t> counts;
        for (std::size_t i = 0; i < img.pixels.size(); i += 7) {
            const Color32 c = img.pixels[i];
            const int key = (c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16);
            colours.insert(key);
            largest = std::max(largest, ++counts[key]);
        }
        EXPECT_GE(colours.size(), 12u) << name;
        EXPECT_LT(largest, img.pixels.size() / 7 * 3 / 4) << name << ": one colour covers most of it";
        shots.push_back(name);
    }

    // The active control that performs `action` (the first in the interface).
    UIWidget* Control(Action action) {
        for (ButtonHandler* b : game.Interface.Root->gameObject()->GetComponentsInChildren<ButtonHandler>())
            if (b->ButtonActionType == action) return b->gameObject()->GetComponent<UIWidget>();
        return nullptr;
    }
    void Click(Action action) {
        UIWidget* widget = Control(action);
        ASSERT_NE(widget, nullptr) << "no control for action " << static_cast<int>(action);
        ClickAt(widget);
    }
    // The first showing widget of this name (the buttons outside the action table).
    void ClickNamed(const std::string& name) {
        for (UIWidget* w : game.Interface.Root->gameObject()->GetComponentsInChildren<UIWidget>())
            if (w->gameObject()->name == name) return ClickAt(w);
        ADD_FAILURE() << "no showing widget " << name;
    }
    void ClickAt(UIWidget* widget) {
        const Vector3 ui = game.Interface.Root->WorldToUI(widget->transform()->position());
        const Vector2 px = game.Interface.Root->UIToScreen({ui.x, ui.y});
        script->Next().MouseMove(px);
        RunFrames(1);
        script->Next().MouseButton(0, true);
        RunFrames(1);
        script->Next().MouseButton(0, false);
        RunFrames(2);
    }
    void PadTap(int button) {
        script->Next().JoystickButton(Pad, button, true);
        RunFrames(1);
        script->Next().JoystickButton(Pad, button, false);
        RunFrames(1);
    }
    void KeyTap(KeyCode key) {
        script->Next().KeyDown(key);
        RunFrames(1);
        script->Next().KeyUp(key);
        RunFrames(1);
    }
    // Frames until the screen is on top (a level enter takes a while).
    bool WaitFor(Screen screen, int frames = 400) {
        for (int i = 0; i < frames; ++i) {
            if (game.Screens->IsScreenTopmost(screen) && game.Screens->IsScreenActive(screen)) return true;
            RunFrames(1);
        }
        return false;
    }
    bool Top(Screen screen) const {
        return game.Screens->IsScreenTopmost(screen) && game.Screens->IsScreenActive(screen);
    }

    ScriptedInputBackend* script = nullptr;
    std::unique_ptr<InputModule> input;
    std::filesystem::path folder;
    std::vector<std::string> shots;
};

TEST_F(ScreenTourTest, EveryScreenWithTheMouseThenWithAPad) {
    game = content::GameScene::Build();
    loop->SetScene(game.World.get());
    RunFrames(2);

    // With the mouse.
    ASSERT_TRUE(WaitFor(Screen::AdPersonalisation));
    Picture("mouse_consent");
    Click(Action::AdPersonalisationContinuePersonalised);
    ASSERT_TRUE(Top(Screen::Menu));
    Picture("mouse_menu");
    Click(Action::ShowAboutDialog);
    ASSERT_TRUE(game.Popups->IsOpen());
    Picture("mouse_about_popup");
    Click(Action::PopupMessageYesButton);
    ASSERT_FALSE(game.Popups->IsOpen());
    ClickNamed("Settings");
    ASSERT_TRUE(Top(static_cast<Screen>(content::GameInterface::SettingsScreen)));
    Picture("mouse_settings");
    ClickNamed("Back");
    ASSERT_TRUE(Top(Screen::Menu));
    Click(Action::GoLevelSelect);
    ASSERT_TRUE(Top(Screen::LevelSelect));
    Picture("mouse_level_select");
    Click(Action::StartGameMap1);
    ASSERT_TRUE(WaitFor(Screen::Loading, 30));
    Picture("mouse_loading");
    ASSERT_TRUE(WaitFor(Screen::ControlSelect));
    Picture("mouse_control_select");
    Click(Action::SelectJoystickControls);
    ASSERT_TRUE(Top(Screen::Ingame));
    RunFrames(30);
    Picture("mouse_ingame");
    Click(Action::ShowBikeSelect);
    ASSERT_TRUE(Top(Screen::BikeSelect));
    Picture("mouse_vehicle_select");
    Click(Action::SelectBike2);  // still locked
    ASSERT_TRUE(game.Popups->IsOpen());
    Picture("mouse_locked_popup");
    Click(Action::PopupMessageYesButton);
    Click(Action::UnPauseGame);
    ASSERT_TRUE(Top(Screen::Ingame));
    Click(Action::PauseGame);
    ASSERT_TRUE(Top(Screen::Pause));
    Picture("mouse_pause");
    Click(Action::ChangeControls);
    ASSERT_TRUE(Top(Screen::ControlSelectAdvanced));
    Picture("mouse_controls");
    Click(Action::PauseGame);
    ASSERT_TRUE(Top(Screen::Pause));
    KeyTap(KeyCode::Escape);  // the back key over the pause screen
    ASSERT_TRUE(Top(Screen::Backscreen));
    Picture("mouse_backscreen");
    Click(Action::BackscreenResume);
    ASSERT_TRUE(Top(Screen::Pause));
    Click(Action::UnPauseGame);
    game.Fuel->DrainFuel(game.Fuel->MaxFuel + 1.0f);
    ASSERT_TRUE(WaitFor(Screen::OutOfFuel, 30));
    Picture("mouse_out_of_fuel");
    game.Game->SetPausedState(false);
    game.Screens->SetScreen(Screen::Pause, true);
    game.Game->SetPausedState(true);
    Click(Action::GoMainMenu);
    ASSERT_TRUE(Top(Screen::Menu));

    // With a pad: the highlight walks the menus and confirm picks.
    script->Next()
        .ConnectJoystick("Xbox 360 Controller")
        .JoystickAxis(Pad, JoystickLayout::LeftTrigger, 0.0f);
    RunFrames(3);
    Picture("pad_menu");
    PadTap(JoystickLayout::South);  // Play, the first control
    ASSERT_TRUE(Top(Screen::LevelSelect));
    PadTap(JoystickLayout::DPadDown);
    Picture("pad_level_select");
    PadTap(JoystickLayout::DPadUp);
    PadTap(JoystickLayout::South);  // the city
    ASSERT_TRUE(WaitFor(Screen::Ingame));
    RunFrames(30);
    Picture("pad_ingame");
    PadTap(JoystickLayout::Back);  // pauses
    ASSERT_TRUE(Top(Screen::Pause));
    PadTap(JoystickLayout::DPadDown);
    Picture("pad_pause");
    PadTap(JoystickLayout::Back);  // the back-screen over the pause screen
    ASSERT_TRUE(Top(Screen::Backscreen));
    Picture("pad_backscreen");
    PadTap(JoystickLayout::South);  // resume: back to the pause screen
    ASSERT_TRUE(Top(Screen::Pause));
    PadTap(JoystickLayout::DPadUp);  // from the second to the first, then round to the last: main menu
    PadTap(JoystickLayout::DPadUp);
    PadTap(JoystickLayout::South);
    EXPECT_TRUE(Top(Screen::Menu));
    EXPECT_FALSE(game.Game->IsPaused());

    for (const std::string& name : shots)
        EXPECT_TRUE(std::filesystem::exists(folder / ("tour_" + name + ".png"))) << name;
}

}  // namespace
