#include "content/game/game_interface.hpp"

#include "content/game/interface_parts.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_root.hpp"
#include "game/core/screen_manager.hpp"

namespace content {

using namespace engine;
using Screen = game::ScreenManager::ScreenType;

namespace {

// Draw order of the screens: the game's display lowest, the loading screen
// and the back-screen over everything but the popup.
int ScreenDepth(Screen s) {
    switch (s) {
        case Screen::Ingame:
            return 0;
        case Screen::Menu:
        case Screen::LevelSelect:
            return 5;
        case Screen::Pause:
            return 10;
        case Screen::ControlSelect:
        case Screen::OutOfFuel:
        case Screen::BikeSelect:
        case Screen::ControlSelectAdvanced:
            return 12;
        case Screen::AdPersonalisation:
            return 20;
        case Screen::Loading:
            return 30;
        case Screen::Backscreen:
            return 40;
    }
    return 0;
}

const char* ScreenObjectName(Screen s) {
    return game::ScreenManager::AnalyticsName(s);
}

}  // namespace

GameInterface GameInterface::Build(Scene& scene) {
    GameInterface ui;
    GameObject* rootObj = scene.CreateGameObject("Game UI");
    ui.Root = rootObj->AddComponent<UIRoot>();
    ui.Camera = scene.CreateGameObject("UI Camera", rootObj->transform())->AddComponent<UICamera>();
    UIKit kit{scene, rootObj->transform()};
    for (int i = 0; i < game::ScreenManager::ScreenCount; ++i) {
        const auto type = static_cast<Screen>(i);
        ui.Screens.push_back(
            kit.ScreenPanel(std::string(ScreenObjectName(type)) + " Screen", ScreenDepth(type)));
    }
    InterfaceParts::BuildMenus(kit, ui);
    InterfaceParts::BuildOverlays(kit, ui);
    InterfaceParts::BuildHud(kit, ui);
    InterfaceParts::BuildOutOfFuel(kit, ui);
    InterfaceParts::BuildPopup(kit, ui);
    return ui;
}

namespace InterfaceParts {

namespace {

Transform* ScreenOf(const GameInterface& ui, Screen s) {
    return ui.Screens[static_cast<std::size_t>(s)]->transform();
}

UILabel* Title(UIKit& kit, Transform* parent, const std::string& text, Vector2 pos, int size = 44) {
    UILabel* title = kit.Label(parent, "[b]" + text + "[/b]", size, pos, 900, 70);
    return title;
}

UILabel* Body(UIKit& kit, Transform* parent, const std::string& text, Vector2 pos, int w, int h) {
    UILabel* body = kit.Label(parent, text, 22, pos, w, h);
    body->SetColor(UIKit::Muted);
    return body;
}

}  // namespace

void BuildMenus(UIKit& kit, GameInterface& ui) {
    // Loading: covers the view while the level fills.
    Transform* loading = ScreenOf(ui, Screen::Loading);
    kit.FullScreen(loading, Color{0.05f, 0.06f, 0.09f, 1.0f});
    kit.Icon(loading, "Motorbike", {0, 90}, 120, UIKit::Accent);
    Title(kit, loading, "Loading", {0, -20});
    Body(kit, loading, "Filling the roads with traffic", {0, -70}, 600, 36);

    // Main menu, over the menu camera's view of the city.
    Transform* menu = ScreenOf(ui, Screen::Menu);
    kit.FullScreen(menu, UIKit::Dim);
    kit.Label(menu, "[b]DRIVE[/b] [F39F1F]FREE[-]", 84, {0, 215}, 900, 110);
    Body(kit, menu, "Ride the city, mind the fuel, unlock by the mile", {0, 150}, 800, 36);
    kit.Button(menu, "Play", {0, 40}, 380, 84, UIKit::Go, MenuActions::GoLevelSelect);
    kit.Button(menu, "More Games", {0, -62}, 380, 64, UIKit::Neutral, MenuActions::MoreGames);
    kit.Button(menu, "About", {0, -142}, 380, 64, UIKit::Neutral, MenuActions::ShowAboutDialog);
    UILabel* hint = Body(kit, menu, "Esc or the back button: leave the game", {0, -300}, 700, 30);
    hint->SetFontSize(18);

    // Map choice.
    Transform* levels = ScreenOf(ui, Screen::LevelSelect);
    kit.FullScreen(levels, UIKit::Dim);
    Title(kit, levels, "Choose a map", {0, 250});
    const struct {
        const char* name;
        const char* about;
        float x;
        int map;
    } maps[2] = {{"City Ring", "A city grid inside a ring road, busy with traffic", -250.0f, 0},
                 {"Quiet Valley", "A few empty roads to learn the controls", 250.0f, 1}};
    for (const auto& m : maps) {
        UISprite* card = kit.CardAt(levels, {m.x, 20}, 440, 300);
        kit.Label(card->transform(), std::string("[b]") + m.name + "[/b]", 34, {0, 100}, 400, 50);
        Body(kit, card->transform(), m.about, {0, 30}, 380, 70);
        const int map = m.map;
        kit.Button(card->transform(), "Drive", {0, -80}, 300, 72, UIKit::Go,
                   [map] { MenuActions::StartGameMap(map); });
    }
    kit.Button(levels, "Back", {0, -250}, 260, 60, UIKit::Neutral, MenuActions::GoMainMenu);

    // Advert personalisation consent, before the first menu.
    ui.Consent = ConsentScreen::Build(kit, ScreenOf(ui, Screen::AdPersonalisation));
}

void BuildOverlays(UIKit& kit, GameInterface& ui) {
    // Pause.
    Transform* pause = ScreenOf(ui, Screen::Pause);
    kit.FullScreen(pause, UIKit::Dim);
    Transform* p = kit.CardAt(pause, {0, 0}, 480, 520)->transform();
    kit.Label(p, "[b]Paused[/b]", 46, {0, 200}, 440, 64);
    kit.Button(p, "Resume", {0, 100}, 360, 76, UIKit::Go, MenuActions::UnPauseGame);
    kit.Button(p, "Controls", {0, 10}, 360, 64, UIKit::Neutral, MenuActions::ChangeControls);
    UISprite* highlight =
        kit.Button(p, MenuActions::VehicleHighlightCaption(), {0, -75}, 360, 64, UIKit::Neutral, nullptr);
    UILabel* highlightCaption = UIKit::CaptionOf(highlight);
    highlight->gameObject()->GetComponent<UIButton>()->onClick.push_back([highlightCaption] {
        MenuActions::ToggleVehicleHighlight();
        highlightCaption->SetText(MenuActions::VehicleHighlightCaption());
    });
    kit.Button(p, "Main Menu", {0, -160}, 360, 64, UIKit::Stop, MenuActions::GoMainMenu);

    // Back-screen, over whatever shows.
    Transform* back = ScreenOf(ui, Screen::Backscreen);
    kit.FullScreen(back, Color{0.0f, 0.0f, 0.0f, 0.7f});
    Transform* b = kit.CardAt(back, {0, 0}, 620, 420)->transform();
    kit.Label(b, "[b]Leaving already?[/b]", 42, {0, 150}, 580, 60);
    Body(kit, b, "If you enjoy the ride, a rating helps a lot.", {0, 85}, 560, 40);
    kit.Button(b, "Resume", {0, 5}, 380, 76, UIKit::Go, MenuActions::BackscreenResume);
    kit.Button(b, "Rate the game", {0, -80}, 380, 64, UIKit::Neutral, MenuActions::BackscreenRate);
    kit.Button(b, "Quit", {0, -158}, 380, 64, UIKit::Stop, MenuActions::BackscreenQuit);

    // First control choice, over the game.
    Transform* select = ScreenOf(ui, Screen::ControlSelect);
    kit.FullScreen(select, UIKit::Dim);
    Transform* s = kit.CardAt(select, {0, 0}, 700, 400)->transform();
    kit.Label(s, "[b]How do you want to steer?[/b]", 38, {0, 140}, 660, 56);
    Body(kit, s, "You can change this later from the pause menu.", {0, 85}, 600, 36);
    kit.Button(s, "Buttons", {-150, -40}, 260, 120, UIKit::Go,
               [] { MenuActions::SelectControls(game::ControlMethods::Joystick); });
    kit.Button(s, "Tilt", {150, -40}, 260, 120, UIKit::Go,
               [] { MenuActions::SelectControls(game::ControlMethods::Tilt); });

    // Control settings from the pause menu.
    Transform* advanced = ScreenOf(ui, Screen::ControlSelectAdvanced);
    kit.FullScreen(advanced, UIKit::Dim);
    Transform* a = kit.CardAt(advanced, {0, 0}, 700, 460)->transform();
    kit.Label(a, "[b]Controls[/b]", 42, {0, 170}, 600, 60);
    kit.Button(a, "Buttons", {-150, 60}, 260, 100, UIKit::Go,
               [] { MenuActions::SelectControls(game::ControlMethods::Joystick); });
    kit.Button(a, "Tilt", {150, 60}, 260, 100, UIKit::Go,
               [] { MenuActions::SelectControls(game::ControlMethods::Tilt); });
    UISprite* handed = kit.Button(a, "Switch to left handed mode", {0, -60}, 560, 64, UIKit::Neutral,
                                  MenuActions::ToggleHandedMode);
    ui.HandedModeLabel = UIKit::CaptionOf(handed);
    kit.Button(a, "Back", {0, -150}, 260, 60, UIKit::Neutral, MenuActions::PauseGame);

    // Vehicle choice, over the game.
    Transform* bikes = ScreenOf(ui, Screen::BikeSelect);
    kit.FullScreen(bikes, UIKit::Dim);
    Transform* v = kit.CardAt(bikes, {0, 0}, 700, 380)->transform();
    kit.Label(v, "[b]Choose a vehicle[/b]", 40, {0, 130}, 600, 60);
    Body(kit, v, "More vehicles unlock with the miles you drive.", {0, 60}, 600, 40);
    kit.Button(v, "Back to the road", {0, -110}, 360, 70, UIKit::Go, MenuActions::CloseBikeSelect);
}

}  // namespace InterfaceParts
}  // namespace content
