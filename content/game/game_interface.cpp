/*
 * Creates the game's interface in code and returns it as one GameInterface of pointers into the
 * scene. Build makes the root, the camera and a panel per screen, then passes the kit and the
 * half-filled interface through the InterfaceParts builders. These look up their panels by screen
 * number, fill them and store the widgets needed later. The panels must therefore exist, in enum
 * order, before the first builder runs. Taps mostly go through ButtonHandler actions; the settings
 * screen uses click functions of its own.
 */
#include "content/game/game_interface.hpp"

#include "content/game/interface_parts.hpp"
#include "content/ui/game_icons.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/tween_position.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_texture.hpp"
#include "game/ads/display_square_google_banner_self_pos.hpp"
#include "game/core/screen_manager.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/ui/bike_select_updater.hpp"
#include "game/ui/display_miles_driven.hpp"
#include "game/ui/settings_menu.hpp"

namespace content {

using namespace engine;
using Screen = game::ScreenManager::ScreenType;
using Action = game::ButtonHandler::ButtonType;

namespace {

// Draw order of the screens: the game's display lowest, the loading screen
// and the back-screen over everything but the popup.
int ScreenDepth(Screen s) {
    // Higher values draw later. Gaps between the values leave room for panels outside the enum:
    // the settings screen uses 14, over pause and control choice but under consent at 20.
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
    // Reached only by a value without a case above, which is then drawn at the lowest level.
    return 0;
}

}  // namespace

GameInterface GameInterface::Build(Scene& scene, const std::vector<VehicleTile>& vehicles) {
    // Painted before any widget below asks for an icon by name.
    GameIcons::Paint();
    GameInterface ui;
    GameObject* rootObj = scene.CreateGameObject("Game UI");
    ui.Root = rootObj->AddComponent<UIRoot>();
    ui.Camera = scene.CreateGameObject("UI Camera", rootObj->transform())->AddComponent<UICamera>();
    UIKit kit{scene, rootObj->transform()};
    // Panels are added in enum order, so a screen's enum value is also its index in Screens.
    // PanelOf and ScreenOf rely on this; pushing anything in between would make them return the
    // wrong panel.
    for (int i = 0; i < game::ScreenManager::ScreenCount; ++i) {
        const auto type = static_cast<Screen>(i);
        ui.Screens.push_back(kit.ScreenPanel(
            std::string(game::ScreenManager::AnalyticsName(type)) + " Screen", ScreenDepth(type)));
    }
    // Settings is not a ScreenType. Its panel goes in right after the enum's, at index
    // ScreenCount, and GameInterface::SettingsScreen has to match that position.
    ui.Screens.push_back(kit.ScreenPanel("Settings Screen", 14));
    InterfaceParts::BuildMenus(kit, ui);
    InterfaceParts::BuildOverlays(kit, ui, vehicles);
    InterfaceParts::BuildHud(kit, ui);
    InterfaceParts::BuildOutOfFuel(kit, ui);
    InterfaceParts::BuildPopup(kit, ui);
    InterfaceParts::BuildSettings(kit, ui);
    return ui;
}

namespace InterfaceParts {

namespace {

GameObject* PanelOf(const GameInterface& ui, Screen s) {
    return ui.Screens[static_cast<std::size_t>(s)];
}

Transform* ScreenOf(const GameInterface& ui, Screen s) {
    return PanelOf(ui, s)->transform();
}

UILabel* Title(UIKit& kit, Transform* parent, const std::string& text, Vector2 pos, int size = 44) {
    return kit.Label(parent, "[b]" + text + "[/b]", size, pos, 900, 70);
}

// Secondary text in the muted colour at size 22. The label is returned so that a caller can choose
// another size, as the hints and the loading tip do.
UILabel* Body(UIKit& kit, Transform* parent, const std::string& text, Vector2 pos, int w, int h) {
    UILabel* body = kit.Label(parent, text, 22, pos, w, h);
    body->SetColor(UIKit::Muted);
    return body;
}

// An icon at the left end of a button, its caption moved right to make room.
void WithIcon(UIKit& kit, UISprite* button, const std::string& icon) {
    // A button of 380 by 88 gets an icon of 60 centred at -190 + 22 + 30 = -138, which leaves 22
    // units on its left. The height must be above 28 for the icon to have any size.
    const int size = button->height() - 28;
    kit.Icon(button->transform(), icon, {-button->width() / 2.0f + 22.0f + size / 2.0f, 0}, size,
             Color::white(), button->depth() + 5);
    if (UILabel* caption = UIKit::CaptionOf(button)) {
        // Keeps the text off the icon. In the same example the caption is 272 wide and centred at
        // 42, so it runs from -94 to 178, while the icon ends at -108 and the button at 190.
        caption->SetDimensions(button->width() - size - 48, caption->height());
        caption->transform()->SetLocalPosition({(size + 24) / 2.0f, 0, 0});
    }
}

// A tall button's icon over its caption.
void IconAbove(UIKit& kit, UISprite* button, const std::string& icon) {
    // On a button 120 high the icon is 54, centred at 21, and covers -6 to 48. The caption,
    // centred at -34 and 36 high, covers -52 to -16, so the two stay 10 units apart.
    const int size = button->height() / 2 - 6;
    kit.Icon(button->transform(), icon, {0, button->height() / 2.0f - 12.0f - size / 2.0f}, size,
             Color::white(), button->depth() + 5);
    if (UILabel* caption = UIKit::CaptionOf(button)) {
        caption->SetDimensions(button->width() - 24, 36);
        caption->transform()->SetLocalPosition({0, -button->height() / 2.0f + 26.0f, 0});
    }
}

}  // namespace

// Fills the loading, main menu, map choice and consent screens. Only the consent widgets are kept
// in ui; the other screens work through their button actions and navigation lists.
void BuildMenus(UIKit& kit, GameInterface& ui) {
    // Loading: covers the view while the level fills; a light sweeps the bar.
    Transform* loading = ScreenOf(ui, Screen::Loading);
    kit.FullScreen(loading, Color{0.05f, 0.06f, 0.09f, 1.0f});
    UISprite* glow = kit.Icon(loading, "Circle", {0, 40}, 620, Color{0.16f, 0.2f, 0.3f, 0.6f}, 1);
    glow->blocksEvents = false;
    kit.Icon(loading, "Motorbike", {0, 110}, 140, UIKit::Accent, 3);
    Title(kit, loading, "Loading", {0, 0});
    Body(kit, loading, "Filling the roads with traffic", {0, -50}, 600, 36);
    UISprite* track = kit.CardAt(loading, {0, -110}, 420, 16, 3);
    track->SetSpriteName("Bar");
    track->SetColor(Color{0.13f, 0.16f, 0.22f, 1.0f});
    UISprite* sweep = kit.CardAt(track->transform(), {-150, 0}, 120, 16, 4);
    sweep->SetSpriteName("Bar");
    sweep->SetColor(UIKit::Accent);
    auto* move = sweep->gameObject()->AddComponent<TweenPosition>();
    // The sweep is 120 wide on a track of 420, so centres from -150 to 150 bring its ends exactly
    // to the track's ends at -210 and 210. A change to either width needs new limits here.
    move->from = Vector3{-150.0f, 0.0f, 0.0f};
    move->to = Vector3{150.0f, 0.0f, 0.0f};
    move->duration = 0.8f;
    move->style = UITweener::Style::PingPong;
    UILabel* tip = Body(kit, loading, "Tip: running out of fuel pauses the ride until the tank refills.",
                        {0, -250}, 900, 34);
    tip->SetFontSize(20);

    // Main menu, over the menu camera's view of the city: the buttons left of
    // centre, the maker's other games in a card at the right edge.
    GameObject* menuPanel = PanelOf(ui, Screen::Menu);
    Transform* menu = menuPanel->transform();
    kit.FullScreen(menu, UIKit::Dim);
    kit.Label(menu, "[b]DRIVE[/b] [F39F1F]FREE[-]", 84, {0, 235}, 900, 110);
    Body(kit, menu, "Ride the city, mind the fuel, unlock by the mile", {0, 170}, 800, 36);
    UISprite* play = kit.ActionButton(menu, "Play", {-150, 60}, 380, 88, UIKit::Go, Action::GoLevelSelect);
    WithIcon(kit, play, "Play");
    UISprite* more =
        kit.ActionButton(menu, "More Games", {-150, -36}, 380, 64, UIKit::Neutral, Action::MoreGames);
    WithIcon(kit, more, "Star");
    UISprite* about =
        kit.ActionButton(menu, "About", {-150, -110}, 380, 64, UIKit::Neutral, Action::ShowAboutDialog);
    WithIcon(kit, about, "Info");
    UISprite* promo = kit.CardAt(menu, {0, 0}, 260, 320);
    promo->gameObject()->name = "More From Us";
    // Anchored to the right edge and the vertical middle of the root, so the card keeps its
    // 40-unit margin on wide and narrow screens alike. The offsets give 260 by 320, the size it is
    // created with.
    promo->leftAnchor.Set(kit.root, 1.0f, -300);
    promo->rightAnchor.Set(kit.root, 1.0f, -40);
    promo->topAnchor.Set(kit.root, 0.5f, 130);
    promo->bottomAnchor.Set(kit.root, 0.5f, -190);
    kit.Label(promo->transform(), "[b]More from us[/b]", 24, {0, 130}, 230, 36);
    UITexture* menuAdvert = kit.AdvertTile(promo->transform(), {0, -20}, 200, 0);
    UISprite* menuSettings = SettingsButton(kit, menu, {-150, -184}, 380, 64);
    UILabel* hint = Body(kit, menu, "Esc or the back button: leave the game", {0, -290}, 700, 30);
    hint->SetFontSize(18);
    // The buttons are listed in their order on screen, top to bottom. The advert tile is passed
    // apart from them, in the last argument.
    UIKit::Navigate(menuPanel, Screen::Menu, {play, more, about, menuSettings}, 0, false, {menuAdvert});

    // Map choice.
    Transform* levels = ScreenOf(ui, Screen::LevelSelect);
    kit.FullScreen(levels, UIKit::Dim);
    Title(kit, levels, "Choose a map", {0, 250});
    // One row per map, pairing its texts with its place and start action. The centres at -225 and
    // 225 with cards 420 wide leave 30 units between them. A third map would need new positions as
    // well as a row.
    const struct {
        const char* name;
        const char* about;
        float x;
        Action start;
    } maps[2] = {
        {"City Ring", "A city grid inside a ring road, busy with traffic", -225.0f, Action::StartGameMap1},
        {"Quiet Valley", "Winding country roads over the hills", 225.0f, Action::StartGameMap2}};
    std::vector<UISprite*> levelControls;
    for (const auto& m : maps) {
        UISprite* card = kit.CardAt(levels, {m.x, 20}, 420, 300);
        kit.Label(card->transform(), std::string("[b]") + m.name + "[/b]", 34, {0, 100}, 380, 50);
        Body(kit, card->transform(), m.about, {0, 30}, 360, 70);
        UISprite* drive = kit.ActionButton(card->transform(), "Drive", {0, -80}, 300, 72, UIKit::Go, m.start);
        WithIcon(kit, drive, "Play");
        levelControls.push_back(drive);
    }
    UISprite* back = kit.ActionButton(levels, "Back", {0, -250}, 260, 60, UIKit::Neutral, Action::GoMainMenu);
    WithIcon(kit, back, "Back");
    // Added after the loop, so Back follows the Drive buttons in the navigation list.
    levelControls.push_back(back);
    UIKit::Navigate(PanelOf(ui, Screen::LevelSelect), Screen::LevelSelect, levelControls);

    // Advert personalisation consent, before the first menu.
    ui.Consent = ConsentScreen::Build(kit, ScreenOf(ui, Screen::AdPersonalisation));
}

// Fills the screens that appear over a ride or another screen: pause, back-screen, the two control
// screens and vehicle choice. The vehicle list is read only here, so the tiles reflect it as it
// was at build time.
void BuildOverlays(UIKit& kit, GameInterface& ui, const std::vector<VehicleTile>& vehicles) {
    // Pause, with the distance totals.
    Transform* pause = ScreenOf(ui, Screen::Pause);
    kit.FullScreen(pause, UIKit::Dim);
    Transform* p = kit.CardAt(pause, {0, 0}, 480, 600)->transform();
    kit.Label(p, "[b]Paused[/b]", 46, {0, 245}, 440, 64);
    UILabel* miles = kit.Label(p, "", 22, {0, 180}, 420, 60);
    // Sits on the label's own object, which starts with empty text.
    miles->gameObject()->AddComponent<game::DisplayMilesDriven>();
    UISprite* resume = kit.ActionButton(p, "Resume", {0, 95}, 360, 76, UIKit::Go, Action::UnPauseGame);
    WithIcon(kit, resume, "Play");
    UISprite* controls =
        kit.ActionButton(p, "Controls", {0, 5}, 360, 64, UIKit::Neutral, Action::ChangeControls);
    WithIcon(kit, controls, "Settings");
    UISprite* pauseSettings = SettingsButton(kit, p, {0, -80}, 360, 64);
    UISprite* menuButton =
        kit.ActionButton(p, "Main Menu", {0, -165}, 360, 64, UIKit::Stop, Action::GoMainMenu);
    WithIcon(kit, menuButton, "Back");
    UIKit::Navigate(PanelOf(ui, Screen::Pause), Screen::Pause, {resume, controls, pauseSettings, menuButton});

    // Back-screen, over whatever shows: the buttons on the left, a medium
    // rectangle advert and two of the maker's games on the right.
    GameObject* backPanel = PanelOf(ui, Screen::Backscreen);
    Transform* back = backPanel->transform();
    kit.FullScreen(back, Color{0.0f, 0.0f, 0.0f, 0.7f});
    UISprite* backCard = kit.CardAt(back, {0, 0}, 920, 500);
    Transform* b = backCard->transform();
    kit.Label(b, "[b]Leaving already?[/b]", 40, {-225, 195}, 420, 60);
    Body(kit, b, "If you enjoy the ride, a rating helps a lot.", {-225, 135}, 400, 60);
    UISprite* stay = kit.ActionButton(b, "Resume", {-225, 40}, 380, 80, UIKit::Go, Action::BackscreenResume);
    WithIcon(kit, stay, "Play");
    UISprite* rate =
        kit.ActionButton(b, "Rate the game", {-225, -55}, 380, 68, UIKit::Neutral, Action::BackscreenRate);
    WithIcon(kit, rate, "Star");
    UISprite* quit = kit.ActionButton(b, "Quit", {-225, -140}, 380, 68, UIKit::Stop, Action::BackscreenQuit);
    WithIcon(kit, quit, "Back");
    Body(kit, b, "Sponsored", {225, 215}, 400, 28)->SetFontSize(16);
    // Sized and placed in points on enable; the advert is drawn over it.
    GameObject* square = kit.Group("Square Advert", b);
    auto* squareWidget = square->AddComponent<UITexture>();
    squareWidget->SetDepth(3);
    // Only the left and top edges are anchored, 75 right of the card's centre and 45 below its
    // top, because the size is not settled here.
    squareWidget->leftAnchor.Set(b, 0.5f, 75);
    squareWidget->topAnchor.Set(b, 1.0f, -45);
    square->AddComponent<game::DisplaySquareGoogleBannerSelfPos>();
    UISprite* squareFrame = kit.CardAt(square->transform(), {0, 0}, 300, 250, 2);
    squareFrame->SetColor(Color{0.09f, 0.11f, 0.15f, 1.0f});
    squareFrame->blocksEvents = false;
    // Anchored to the advert area with 6 units beyond each side, so the frame keeps an even border
    // whatever size that area takes. Its depth of 2 places it behind the area's 3.
    squareFrame->SetAnchor(square->transform(), -6, -6, 6, 6);
    UILabel* squareCaption = kit.Label(squareFrame->transform(), "Advertisement", 18, {0, 0}, 200, 30, 3);
    squareCaption->SetColor(Color{1.0f, 1.0f, 1.0f, 0.3f});
    // The last argument tells the tiles apart: 1 and 2 here, 0 on the main menu.
    UITexture* tileA = kit.AdvertTile(b, {160, -170}, 110, 1);
    UITexture* tileB = kit.AdvertTile(b, {300, -170}, 110, 2);
    UIKit::Navigate(backPanel, Screen::Backscreen, {stay, rate, quit}, 0, false, {tileA, tileB});

    // First control choice, over the game.
    Transform* select = ScreenOf(ui, Screen::ControlSelect);
    kit.FullScreen(select, UIKit::Dim);
    Transform* s = kit.CardAt(select, {0, 0}, 700, 400)->transform();
    kit.Label(s, "[b]How do you want to steer?[/b]", 38, {0, 140}, 660, 56);
    Body(kit, s, "You can change this later from the pause menu.", {0, 85}, 600, 36);
    // The two choices raise the same actions as those on the control settings screen below, so a
    // change to either action affects both screens.
    UISprite* buttons =
        kit.ActionButton(s, "Buttons", {-150, -40}, 260, 120, UIKit::Go, Action::SelectJoystickControls);
    UISprite* tilt = kit.ActionButton(s, "Tilt", {150, -40}, 260, 120, UIKit::Go, Action::SelectTiltControls);
    IconAbove(kit, buttons, "Buttons");
    IconAbove(kit, tilt, "Tilt");
    UIKit::Navigate(PanelOf(ui, Screen::ControlSelect), Screen::ControlSelect, {buttons, tilt});

    // Control settings from the pause menu.
    Transform* advanced = ScreenOf(ui, Screen::ControlSelectAdvanced);
    kit.FullScreen(advanced, UIKit::Dim);
    Transform* a = kit.CardAt(advanced, {0, 0}, 700, 460)->transform();
    kit.Label(a, "[b]Controls[/b]", 42, {0, 170}, 600, 60);
    UISprite* buttons2 =
        kit.ActionButton(a, "Buttons", {-150, 60}, 260, 100, UIKit::Go, Action::SelectJoystickControls);
    UISprite* tilt2 = kit.ActionButton(a, "Tilt", {150, 60}, 260, 100, UIKit::Go, Action::SelectTiltControls);
    IconAbove(kit, buttons2, "Buttons");
    IconAbove(kit, tilt2, "Tilt");
    UISprite* handed = kit.ActionButton(a, "Switch to left handed mode", {0, -60}, 560, 64, UIKit::Neutral,
                                        Action::ToggleHandedMode);
    // Kept so that the text can be changed when the handed mode switches.
    ui.HandedModeLabel = UIKit::CaptionOf(handed);
    UISprite* backToPause =
        kit.ActionButton(a, "Back", {0, -150}, 260, 60, UIKit::Neutral, Action::PauseGame);
    WithIcon(kit, backToPause, "Back");
    UIKit::Navigate(PanelOf(ui, Screen::ControlSelectAdvanced), Screen::ControlSelectAdvanced,
                    {buttons2, tilt2, handed, backToPause});

    // Vehicle choice, over the game: a tile per vehicle, locked ones dark with a padlock.
    GameObject* bikePanel = PanelOf(ui, Screen::BikeSelect);
    Transform* bikes = bikePanel->transform();
    kit.FullScreen(bikes, UIKit::Dim);
    // Shows at most four vehicles; later entries get no tile. With an empty list the card holds
    // only the title, the header and the road button.
    const int count = std::min<int>(4, static_cast<int>(vehicles.size()));
    const int tileW = 210, gap = 20;
    // Four tiles need 840 + 100 = 940 units, counting a gap on both outer sides. Two need only
    // 480, so the minimum of 560 applies and keeps space for the title and the road button.
    const int cardW = std::max(560, count * tileW + (count + 1) * gap);
    Transform* v = kit.CardAt(bikes, {0, 0}, cardW, 520)->transform();
    kit.Label(v, "[b]Choose a vehicle[/b]", 40, {0, 215}, cardW - 40, 56);
    UILabel* header = kit.Label(v, "", 22, {0, 150}, cardW - 60, 60);
    auto* updater = bikePanel->AddComponent<game::BikeSelectUpdater>();
    updater->MilesDrivenLabel = header;
    std::vector<UISprite*> bikeControls;
    for (int i = 0; i < count; ++i) {
        // Centres the row on the card. With four tiles the centres are -345, -115, 115 and 345.
        // The outermost edge is at 450, which leaves the 20-unit gap inside a card that ends at
        // 470.
        const float x = -((count - 1) * (tileW + gap)) / 2.0f + i * (tileW + gap);
        // Adds the tile number to the first action, so the SelectBike values must stay consecutive
        // in the enum and in the order of the vehicles.
        const auto action = static_cast<Action>(static_cast<int>(Action::SelectBike1) + i);
        UISprite* tile = kit.ActionButton(v, "", {x, -10}, tileW, 250, UIKit::Neutral, action);
        tile->gameObject()->name = "Vehicle " + std::to_string(i);
        Transform* t = tile->transform();
        kit.Icon(t, vehicles[std::size_t(i)].IsCar ? "Car" : "Motorbike", {0, 55}, 96, Color::white(), 6);
        kit.Label(t, "[b]" + vehicles[std::size_t(i)].Name + "[/b]", 24, {0, -20}, tileW - 20, 34, 24);
        UILabel* bottom = kit.Label(t, "", 18, {0, -82}, tileW - 24, 64, 24);
        bottom->SetColor(UIKit::Muted);
        // The cover at depth 20 darkens the tile and its icon at 6. The name and bottom text at 24
        // and the padlock at 22 are drawn above it and stay readable.
        UISprite* dark = kit.CardAt(t, {0, 0}, tileW, 250, 20);
        dark->SetSpriteName("Button");
        dark->SetColor(Color{0.0f, 0.0f, 0.0f, 0.55f});
        // Lets a tap on a covered tile through to the button beneath.
        dark->blocksEvents = false;
        dark->gameObject()->name = "Dark Overlay";
        UISprite* lock = kit.Icon(t, "Lock", {0, 55}, 72, UIKit::Accent, 22);
        lock->gameObject()->name = "Lock Overlay";
        // Entries are added in vehicle order, so an option's index equals its vehicle's index. The
        // updater gets the objects of the cover and padlock, which lets it show or hide them as a
        // whole.
        updater->BikeOptions.push_back({bottom, dark->gameObject(), lock->gameObject()});
        bikeControls.push_back(tile);
    }
    UISprite* road =
        kit.ActionButton(v, "Back to the road", {0, -205}, 360, 64, UIKit::Go, Action::UnPauseGame);
    WithIcon(kit, road, "Play");
    bikeControls.push_back(road);
    UIKit::Navigate(bikePanel, Screen::BikeSelect, bikeControls);
    ui.BikeSelect = updater;
}

// Shared by the main menu and the pause card. The click is a function and not a ButtonHandler
// action, and it casts SettingsScreen to a ScreenType because the enum has no entry for it.
UISprite* SettingsButton(UIKit& kit, Transform* parent, Vector2 pos, int w, int h) {
    UISprite* button = kit.Button(parent, "Settings", pos, w, h, UIKit::Neutral, [] {
        // The manager is looked up at the moment of the click, so the button can be built before
        // one exists. Without a manager only the haptic feedback runs.
        if (game::ScreenManager* screens = game::ScreenManager::Instance)
            screens->SetScreen(static_cast<Screen>(GameInterface::SettingsScreen), false);
        game::JarLoader::DoHapticFeedback(1);
    });
    WithIcon(kit, button, "Settings");
    return button;
}

// Builds a row per option from a table, so placing an option in a column also gives it a button,
// an entry in the menu's Rows and a place in the navigation. SettingsMenu handles the choices; the
// rows only tell it which option was tapped.
void BuildSettings(UIKit& kit, GameInterface& ui) {
    using Option = game::GameSettings::Option;
    GameObject* panel = ui.Screens[GameInterface::SettingsScreen];
    Transform* screen = panel->transform();
    kit.FullScreen(screen, Color{0.0f, 0.0f, 0.0f, 0.6f});
    Transform* card = kit.CardAt(screen, {0, 0}, 900, 560)->transform();
    kit.Label(card, "[b]Settings[/b]", 42, {0, 235}, 800, 60);
    // Created before the rows, because their click functions capture this pointer. It sits on the
    // same panel as the rows.
    auto* menu = panel->AddComponent<game::SettingsMenu>();
    // Column centres at -220 and 220 with rows 400 wide leave 40 units between the columns.
    const struct {
        const char* heading;
        float x;
        std::vector<Option> options;
    } columns[2] = {
        {"Display and sound",
         -220.0f,
         {Option::Fullscreen, Option::Resolution, Option::Vsync, Option::GraphicsTier, Option::MasterVolume}},
        {"Driving",
         220.0f,
         {Option::ControlMethod, Option::Handedness, Option::TiltEmulation, Option::HighlightEffect}},
    };
    std::vector<UISprite*> controls;
    for (const auto& column : columns) {
        UILabel* heading =
            kit.Label(card, std::string("[b]") + column.heading + "[/b]", 22, {column.x, 178}, 400, 32);
        heading->SetColor(UIKit::Accent);
        // Rows go down in steps of 68. The five on the left are centred at 120, 52, -16, -84 and
        // -152, and the last ends at -180, just above the note's top edge at -186. A sixth would
        // land on the note.
        float y = 120.0f;
        for (Option option : column.options) {
            UISprite* row = kit.Button(card, "", {column.x, y}, 400, 56, UIKit::Neutral, nullptr);
            row->gameObject()->name = "Setting";
            // Captures by value, so each row keeps its own option after the loop variable has
            // gone.
            row->gameObject()->GetComponent<UIButton>()->onClick.push_back(
                [menu, option] { menu->Choose(option); });
            // Pairs the option with the row's caption, which is created empty, so the menu can
            // write the text for it.
            menu->Rows.push_back({option, UIKit::CaptionOf(row)});
            controls.push_back(row);
            y -= 68.0f;
        }
    }
    UILabel* note =
        kit.Label(card, "V-sync and tilt changes take effect at the next start.", 18, {0, -200}, 800, 28);
    note->SetColor(UIKit::Muted);
    // Hides only the settings screen and does not pick another, so the same button serves whether
    // settings were opened from the main menu or from pause.
    UISprite* back = kit.Button(card, "Back", {0, -245}, 260, 56, UIKit::Go, [] {
        if (game::ScreenManager* screens = game::ScreenManager::Instance)
            screens->HideScreen(static_cast<Screen>(GameInterface::SettingsScreen));
        game::JarLoader::DoHapticFeedback(1);
    });
    WithIcon(kit, back, "Back");
    // Back comes last in the navigation list, after the left column and then the right, each from
    // top to bottom.
    controls.push_back(back);
    UIKit::Navigate(panel, static_cast<Screen>(GameInterface::SettingsScreen), controls);
}

}  // namespace InterfaceParts
}  // namespace content
