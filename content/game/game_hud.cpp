// The in-game display, the out-of-fuel screen and the popup panel.
#include "content/game/interface_parts.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/tween_color.hpp"
#include "engine/ui/ui_panel.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/screen_manager.hpp"

namespace content::InterfaceParts {

using namespace engine;
using Screen = game::ScreenManager::ScreenType;

namespace {

Transform* ScreenOf(const GameInterface& ui, Screen s) {
    return ui.Screens[static_cast<std::size_t>(s)]->transform();
}

// A square icon button in a corner of the screen, `slot` buttons in from the right.
// Returns the icon.
UISprite* CornerButton(UIKit& kit, Transform* parent, const std::string& icon, int slot,
                       std::function<void()> onClick) {
    UISprite* button =
        kit.Button(parent, "", {0, 0}, 84, 84, Color{0.1f, 0.12f, 0.16f, 0.8f}, std::move(onClick));
    button->gameObject()->name = icon + " Button";
    const int right = -20 - slot * 100;
    button->leftAnchor.Set(kit.root, 1.0f, right - 84);
    button->rightAnchor.Set(kit.root, 1.0f, right);
    button->topAnchor.Set(kit.root, 1.0f, -20);
    button->bottomAnchor.Set(kit.root, 1.0f, -104);
    return kit.Icon(button->transform(), icon, {0, 0}, 52, Color::white(), 8);
}

}  // namespace

void BuildHud(UIKit& kit, GameInterface& ui) {
    Transform* hud = ScreenOf(ui, Screen::Ingame);

    // Fuel bar in the top-left corner; the foreground's right edge follows the tank.
    UISprite* bar = kit.CardAt(hud, {0, 0}, 320, 40, 2);
    bar->gameObject()->name = "Fuel Bar";
    bar->SetSpriteName("Bar");
    bar->SetColor(Color{0.05f, 0.06f, 0.08f, 0.8f});
    bar->blocksEvents = false;
    bar->leftAnchor.Set(kit.root, 0.0f, 84);
    bar->rightAnchor.Set(kit.root, 0.0f, 404);
    bar->topAnchor.Set(kit.root, 1.0f, -32);
    bar->bottomAnchor.Set(kit.root, 1.0f, -72);
    UISprite* fill = kit.CardAt(bar->transform(), {0, 0}, 310, 30, 3);
    fill->gameObject()->name = "Fuel";
    fill->SetSpriteName("Bar");
    fill->SetColor(UIKit::Accent);
    fill->blocksEvents = false;
    fill->leftAnchor.Set(bar->transform(), 0.0f, 5);
    fill->rightAnchor.Set(bar->transform(), 1.0f, -5);
    fill->bottomAnchor.Set(bar->transform(), 0.0f, 5);
    fill->topAnchor.Set(bar->transform(), 1.0f, -5);
    ui.FuelbarForeground = fill;

    // Behind everything else on the display: a murky tint while the camera is in water.
    GameObject* underwater = kit.Group("Underwater Overlay", hud, false);
    UISprite* tint = kit.FullScreen(underwater->transform(), Color{0.05f, 0.22f, 0.3f, 0.55f}, -10);
    tint->blocksEvents = false;
    ui.UnderwaterOverlay = underwater;
    UISprite* pump = kit.Icon(hud, "Gas Station", {0, 0}, 48, UIKit::Accent);
    pump->leftAnchor.Set(kit.root, 0.0f, 24);
    pump->rightAnchor.Set(kit.root, 0.0f, 72);
    pump->topAnchor.Set(kit.root, 1.0f, -28);
    pump->bottomAnchor.Set(kit.root, 1.0f, -76);

    // Date and time under the fuel bar.
    UILabel* clock = kit.Label(hud, "", 20, {0, 0}, 260, 52);
    clock->gameObject()->name = "Date Time";
    clock->SetAlignment(UITextAlignment::Left);
    clock->SetColor(UIKit::Muted);
    clock->leftAnchor.Set(kit.root, 0.0f, 28);
    clock->rightAnchor.Set(kit.root, 0.0f, 288);
    clock->topAnchor.Set(kit.root, 1.0f, -84);
    clock->bottomAnchor.Set(kit.root, 1.0f, -136);
    ui.DateTimeLabel = clock;

    // The message strip, top centre below the corner rows; hidden until a message fades it in.
    UISprite* strip = kit.CardAt(hud, {0, 0}, 520, 60, 4);
    strip->gameObject()->name = "Message Strip";
    strip->SetColor(Color{0.05f, 0.06f, 0.08f, 0.85f});
    strip->blocksEvents = false;
    strip->leftAnchor.Set(kit.root, 0.5f, -260);
    strip->rightAnchor.Set(kit.root, 0.5f, 260);
    strip->topAnchor.Set(kit.root, 1.0f, -124);
    strip->bottomAnchor.Set(kit.root, 1.0f, -184);
    ui.MessageStrip = strip;
    ui.MessageLabel = kit.Label(strip->transform(), "", 28, {0, 0}, 500, 48, 6);

    // Touch-only objects: the two control layouts and the corner buttons.
    ui.ButtonControls = kit.Group("Button Controls", hud);
    ui.TiltControls = kit.Group("Tilt Controls", hud, false);
    ui.TouchButtons = kit.Group("Touch Buttons", hud);
    Transform* buttons = ui.TouchButtons->transform();
    CornerButton(kit, buttons, "Pause", 0, MenuActions::PauseGame);
    CornerButton(kit, buttons, "Camera", 1, [] {
        if (game::CameraManager* camera = game::CameraManager::Instance) camera->NextCameraAngle();
    });
    // The vehicle button's icon flashes when a vehicle unlocks.
    UISprite* vehicle = CornerButton(kit, buttons, "Motorbike", 2, MenuActions::ShowBikeSelect);
    auto* flash = vehicle->gameObject()->AddComponent<TweenColor>();
    flash->from = Color::white();
    flash->to = UIKit::Accent;
    flash->duration = 0.4f;
    flash->style = UITweener::Style::PingPong;
    flash->SetEnabled(false);
    ui.BikeSelectFlash = flash;
}

void BuildOutOfFuel(UIKit& kit, GameInterface& ui) {
    Transform* screen = ScreenOf(ui, Screen::OutOfFuel);
    kit.FullScreen(screen, UIKit::Dim);
    Transform* card = kit.CardAt(screen, {0, 0}, 620, 440)->transform();
    kit.Icon(card, "Gas Station", {0, 140}, 96, UIKit::Accent);
    kit.Label(card, "[b]Out of fuel![/b]", 44, {0, 55}, 560, 60);
    UILabel* body = kit.Label(card, "Your tank ran dry. Hold on while it fills up.", 22, {0, 5}, 540, 36);
    body->SetColor(UIKit::Muted);

    UISprite* button = kit.Button(card, "Refueling", {0, -90}, 400, 84, UIKit::Go, MenuActions::DoRefuel);
    ui.RefuelButton = button->gameObject();
    ui.FuelingLabel = UIKit::CaptionOf(button);
    ui.FuelingLabel->SetDimensions(260, 56);
    ui.FuelingLabel->transform()->SetLocalPosition({30, 0, 0});
    ui.FuelingLabel->SetAlignment(UITextAlignment::Left);
    ui.FuelingSprite = kit.Icon(button->transform(), "Gas Station", {-150, 0}, 52, Color::white(), 14);

    UISprite* track = kit.CardAt(card, {0, -160}, 400, 18, 2);
    track->SetSpriteName("Bar");
    track->SetColor(Color{0.05f, 0.06f, 0.08f, 1.0f});
    track->blocksEvents = false;
    UISprite* meter = kit.CardAt(track->transform(), {0, 0}, 400, 18, 3);
    meter->SetSpriteName("Bar");
    meter->SetColor(UIKit::Accent);
    meter->blocksEvents = false;
    meter->leftAnchor.Set(track->transform(), 0.0f, 0);
    meter->rightAnchor.Set(track->transform(), 0.0f, 0);
    meter->bottomAnchor.Set(track->transform(), 0.0f, 0);
    meter->topAnchor.Set(track->transform(), 1.0f, 0);
    ui.RefuelMeter = meter;
}

void BuildPopup(UIKit& kit, GameInterface& ui) {
    GameObject* panel = kit.Group("Popup", nullptr, false);
    panel->AddComponent<UIPanel>()->SetDepth(100);
    ui.PopupContainer = panel;
    Transform* p = panel->transform();
    kit.FullScreen(p, UIKit::Dim);
    Transform* card = kit.CardAt(p, {0, 0}, 640, 380)->transform();
    ui.PopupTitle = kit.Label(card, "", 36, {0, 135}, 580, 56);
    ui.PopupBody = kit.Label(card, "", 24, {0, 25}, 560, 150);
    UISprite* yes = kit.Button(card, "Yes", {-130, -125}, 220, 68, UIKit::Go, MenuActions::PopupYes);
    UISprite* no = kit.Button(card, "No", {130, -125}, 220, 68, UIKit::Stop, MenuActions::PopupNo);
    // OK, like yes, runs the stored yes function.
    UISprite* ok = kit.Button(card, "Ok", {0, -125}, 260, 68, UIKit::Go, MenuActions::PopupYes);
    ui.PopupYes = yes->gameObject();
    ui.PopupNo = no->gameObject();
    ui.PopupOk = ok->gameObject();
    ui.PopupYesLabel = UIKit::CaptionOf(yes);
    ui.PopupNoLabel = UIKit::CaptionOf(no);
    ui.PopupOkLabel = UIKit::CaptionOf(ok);
}

}  // namespace content::InterfaceParts
