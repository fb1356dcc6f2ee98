// The in-game display, the out-of-fuel screen and the popup panel.
#include "content/game/interface_parts.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/tween_color.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_root.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/top_banner_clearance.hpp"

namespace content::InterfaceParts {

using namespace engine;
using Screen = game::ScreenManager::ScreenType;

namespace {

// The enum value is the index into Screens, so the panels must have been added in enum order.
Transform* ScreenOf(const GameInterface& ui, Screen s) {
    return ui.Screens[static_cast<std::size_t>(s)]->transform();
}

// A square icon button in the top-right corner, `slot` buttons in from the right.
// Returns the icon.
UISprite* CornerButton(UIKit& kit, Transform* parent, const std::string& icon, int slot,
                       game::ButtonHandler::ButtonType action, game::TopBannerClearance& clearance) {
    UISprite* button = kit.ActionButton(parent, "", {0, 0}, 84, 84, Color{0.1f, 0.12f, 0.16f, 0.8f}, action);
    button->gameObject()->name = icon + " Button";
    // Slots are 96 units apart and buttons 84 wide, which leaves gaps of 12. Slot 2 gives right =
    // -20 - 192 = -212, so that button runs from 296 to 212 units left of the screen's right edge.
    const int right = -20 - slot * 96;
    button->leftAnchor.Set(kit.root, 1.0f, right - 84);
    button->rightAnchor.Set(kit.root, 1.0f, right);
    button->topAnchor.Set(kit.root, 1.0f, -20);
    button->bottomAnchor.Set(kit.root, 1.0f, -104);
    // Only the button is registered for the banner shift. Its icon is a child and follows it.
    clearance.Widgets.emplace_back(button);
    return kit.Icon(button->transform(), icon, {0, 0}, 52, Color::white(), 8);
}

// A readout line of the corner card: left-aligned, `down` units below the screen's top.
UILabel* Readout(UIKit& kit, Transform* parent, int fontSize, int down, int height,
                 game::TopBannerClearance& clearance) {
    UILabel* label = kit.Label(parent, "", fontSize, {0, 0}, 300, height, 6);
    label->SetAlignment(UITextAlignment::Left);
    // The edges at 84 and 404 match those of the fuel bar, so the text lines up beneath it. A line
    // with down 80 and height 42 spans 80 to 122 units below the top.
    label->leftAnchor.Set(kit.root, 0.0f, 84);
    label->rightAnchor.Set(kit.root, 0.0f, 404);
    label->topAnchor.Set(kit.root, 1.0f, -down);
    label->bottomAnchor.Set(kit.root, 1.0f, -down - height);
    clearance.Widgets.emplace_back(label);
    return label;
}

}  // namespace

// Fills the in-game screen and stores in ui the widgets that change during play. Pieces along the
// top are anchored to the root and also added to the clearance list. A new top-level piece there
// needs both steps, or it would stay behind when the others move for the banner. Children anchored
// to or placed in a listed widget must be left out, as they move with their parent.
void BuildHud(UIKit& kit, GameInterface& ui) {
    Transform* hud = ScreenOf(ui, Screen::Ingame);
    // Everything at the top moves down under the in-game banner.
    auto* clearance = hud->gameObject()->AddComponent<game::TopBannerClearance>();
    // The clearance needs the UIRoot component, so kit.root has to be the transform of the object
    // that carries it.
    clearance->Root = kit.root->gameObject()->GetComponent<UIRoot>();

    // The corner card behind the fuel bar and the readouts.
    UISprite* corner = kit.CardAt(hud, {0, 0}, 404, 236, 1);
    corner->gameObject()->name = "Readouts";
    corner->SetColor(Color{0.05f, 0.06f, 0.08f, 0.55f});
    // The card is only a backdrop, so it lets touches through to whatever lies beneath. The bar,
    // tint and strip are set the same way.
    corner->blocksEvents = false;
    corner->leftAnchor.Set(kit.root, 0.0f, 12);
    corner->rightAnchor.Set(kit.root, 0.0f, 416);
    corner->topAnchor.Set(kit.root, 1.0f, -20);
    // The card ends 256 units down, just past the lowest readout, the clock, which ends at 204 +
    // 46 = 250.
    corner->bottomAnchor.Set(kit.root, 1.0f, -256);
    clearance->Widgets.emplace_back(corner);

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
    clearance->Widgets.emplace_back(bar);
    UISprite* fill = kit.CardAt(bar->transform(), {0, 0}, 310, 30, 3);
    fill->gameObject()->name = "Fuel";
    fill->SetSpriteName("Bar");
    fill->SetColor(UIKit::Accent);
    fill->blocksEvents = false;
    // Anchored to the bar and not to the root, with a margin of 5 on all sides, so a full tank
    // fills 310 by 30 of the bar's 320 by 40. The right anchor starts at the full position.
    fill->leftAnchor.Set(bar->transform(), 0.0f, 5);
    fill->rightAnchor.Set(bar->transform(), 1.0f, -5);
    fill->bottomAnchor.Set(bar->transform(), 0.0f, 5);
    fill->topAnchor.Set(bar->transform(), 1.0f, -5);
    ui.FuelbarForeground = fill;

    // Behind everything else on the display: a murky tint while the camera is in water.
    GameObject* underwater = kit.Group("Underwater Overlay", hud, false);
    // Depth -10 puts the tint below the corner card at 1 and the other widgets here, so the
    // readouts stay clear of it.
    UISprite* tint = kit.FullScreen(underwater->transform(), Color{0.05f, 0.22f, 0.3f, 0.55f}, -10);
    tint->blocksEvents = false;
    ui.UnderwaterOverlay = underwater;
    UISprite* pump = kit.Icon(hud, "Gas Station", {0, 0}, 48, UIKit::Accent);
    // Spans 28 to 76 units down, centred on 52 like the bar beside it.
    pump->leftAnchor.Set(kit.root, 0.0f, 24);
    pump->rightAnchor.Set(kit.root, 0.0f, 72);
    pump->topAnchor.Set(kit.root, 1.0f, -28);
    pump->bottomAnchor.Set(kit.root, 1.0f, -76);
    clearance->Widgets.emplace_back(pump);

    // Speed, siren and distance under the fuel bar, each with its icon, then the date and time.
    const struct {
        const char* icon;
        int down;
    } rows[3] = {{"Speed", 82}, {"Siren", 128}, {"Globe", 168}};
    for (const auto& row : rows) {
        UISprite* icon = kit.Icon(hud, row.icon, {0, 0}, 34, UIKit::Muted);
        // The edges at 31 and 65 centre these icons on 48, the same line as the pump above, which
        // spans 24 to 72.
        icon->leftAnchor.Set(kit.root, 0.0f, 31);
        icon->rightAnchor.Set(kit.root, 0.0f, 65);
        // Insets the 34-unit icon by 4 from the row's start. The siren row at 128 puts it from 132
        // to 166, roughly level with its text from 128 to 164.
        icon->topAnchor.Set(kit.root, 1.0f, -row.down - 4);
        icon->bottomAnchor.Set(kit.root, 1.0f, -row.down - 38);
        clearance->Widgets.emplace_back(icon);
    }
    // The four lines are stacked without overlap: 80 to 122, 128 to 164, 168 to 204 and 204 to
    // 250. Changing a height or font size means checking the next line and the card's lower edge.
    ui.SpeedLabel = Readout(kit, hud, 30, 80, 42, *clearance);
    ui.SpeedLabel->gameObject()->name = "Speed";
    ui.SirenLabel = Readout(kit, hud, 22, 128, 36, *clearance);
    ui.SirenLabel->gameObject()->name = "Siren";
    ui.SirenLabel->SetText("None");
    ui.DistanceLabel = Readout(kit, hud, 22, 168, 36, *clearance);
    ui.DistanceLabel->gameObject()->name = "Distance";
    UILabel* clock = Readout(kit, hud, 18, 204, 46, *clearance);
    clock->gameObject()->name = "Date Time";
    clock->SetColor(UIKit::Muted);
    // The clock has no icon, so its text starts at the icon column. Only the offset is replaced;
    // the anchor's target and relative side stay as Readout set them, so this must come after that
    // call.
    clock->leftAnchor.absolute = 31;
    ui.DateTimeLabel = clock;

    // The message strip, centred under the corner rows (clear of the readouts on 4:3 too);
    // hidden until a message fades it in.
    UISprite* strip = kit.CardAt(hud, {0, 0}, 520, 60, 4);
    strip->gameObject()->name = "Message Strip";
    strip->SetColor(Color{0.05f, 0.06f, 0.08f, 0.85f});
    strip->blocksEvents = false;
    strip->leftAnchor.Set(kit.root, 0.5f, -260);
    strip->rightAnchor.Set(kit.root, 0.5f, 260);
    // The top edge at 268 leaves 12 units below the corner card, which ends at 256. The label is a
    // child of the strip, so it needs no clearance entry of its own.
    strip->topAnchor.Set(kit.root, 1.0f, -268);
    strip->bottomAnchor.Set(kit.root, 1.0f, -328);
    clearance->Widgets.emplace_back(strip);
    ui.MessageStrip = strip;
    ui.MessageLabel = kit.Label(strip->transform(), "", 28, {0, 0}, 500, 48, 6);

    // Touch-only objects: the two control layouts and the corner buttons.
    ui.ButtonControls = kit.Group("Button Controls", hud);
    ui.TiltControls = kit.Group("Tilt Controls", hud, false);
    ui.TouchButtons = kit.Group("Touch Buttons", hud);
    Transform* buttons = ui.TouchButtons->transform();
    using Action = game::ButtonHandler::ButtonType;
    // The slot number and not the order of these calls decides the place. From the right the
    // buttons read pause, camera, vehicle, siren, flip.
    CornerButton(kit, buttons, "Pause", 0, Action::PauseGame, *clearance);
    CornerButton(kit, buttons, "Camera", 1, Action::NextCameraAngle, *clearance);
    CornerButton(kit, buttons, "Siren", 3, Action::ToggleSirenStinger, *clearance);
    CornerButton(kit, buttons, "Flip", 4, Action::FlipVehicle, *clearance);
    // The vehicle button's icon flashes when a vehicle unlocks.
    UISprite* vehicle = CornerButton(kit, buttons, "Motorbike", 2, Action::ShowBikeSelect, *clearance);
    auto* flash = vehicle->gameObject()->AddComponent<TweenColor>();
    flash->from = Color::white();
    flash->to = UIKit::Accent;
    flash->duration = 0.4f;
    flash->style = UITweener::Style::PingPong;
    // The tween is set up but left off, so the icon stays still until something enables it through
    // ui.BikeSelectFlash.
    flash->SetEnabled(false);
    ui.BikeSelectFlash = flash;
}

// Builds the refuelling card and stores in ui the button, its caption and icon, and the meter, so
// that they can be updated while the tank fills.
void BuildOutOfFuel(UIKit& kit, GameInterface& ui) {
    Transform* screen = ScreenOf(ui, Screen::OutOfFuel);
    kit.FullScreen(screen, UIKit::Dim);
    Transform* card = kit.CardAt(screen, {0, 0}, 620, 440)->transform();
    kit.Icon(card, "Gas Station", {0, 140}, 96, UIKit::Accent);
    kit.Label(card, "[b]Out of fuel![/b]", 44, {0, 55}, 560, 60);
    UILabel* body = kit.Label(card, "Your tank ran dry. Hold on while it fills up.", 22, {0, 5}, 540, 36);
    body->SetColor(UIKit::Muted);

    UISprite* button = kit.ActionButton(card, "Refueling", {0, -90}, 400, 84, UIKit::Go,
                                        game::ButtonHandler::ButtonType::DoRefuel);
    ui.RefuelButton = button->gameObject();
    UIKit::Navigate(ui.Screens[static_cast<std::size_t>(Screen::OutOfFuel)], Screen::OutOfFuel, {button});
    ui.FuelingLabel = UIKit::CaptionOf(button);
    // Makes room for the icon. The caption now covers -100 to 160 within the button's -200 to 200,
    // while the icon covers -176 to -124. Left alignment keeps the start of the text in place when
    // its length changes.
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
    // Both side anchors sit on the track's left edge, so the meter starts with no width. Moving
    // the right anchor's relative value towards 1 widens it: 0.5 would cover 200 of the 400 units.
    meter->rightAnchor.Set(track->transform(), 0.0f, 0);
    meter->bottomAnchor.Set(track->transform(), 0.0f, 0);
    meter->topAnchor.Set(track->transform(), 1.0f, 0);
    ui.RefuelMeter = meter;
}

void BuildPopup(UIKit& kit, GameInterface& ui) {
    GameObject* panel = kit.Group("Popup", nullptr, false);
    // Depth 100 keeps the popup over the screens, whose highest panel depth is 40.
    panel->AddComponent<UIPanel>()->SetDepth(100);
    ui.PopupContainer = panel;
    Transform* p = panel->transform();
    kit.FullScreen(p, UIKit::Dim);
    Transform* card = kit.CardAt(p, {0, 0}, 640, 380)->transform();
    ui.PopupTitle = kit.Label(card, "", 36, {0, 135}, 580, 56);
    ui.PopupBody = kit.Label(card, "", 24, {0, 25}, 560, 150);
    using Action = game::ButtonHandler::ButtonType;
    // Yes covers -240 to -20 and No covers 20 to 240. OK, from -130 to 130, would overlap both, so
    // it takes their place and is not shown beside them.
    UISprite* yes =
        kit.ActionButton(card, "Yes", {-130, -125}, 220, 68, UIKit::Go, Action::PopupMessageYesButton);
    UISprite* no =
        kit.ActionButton(card, "No", {130, -125}, 220, 68, UIKit::Stop, Action::PopupMessageNoButton);
    // OK, like yes, runs the stored yes function.
    UISprite* ok = kit.ActionButton(card, "Ok", {0, -125}, 260, 68, UIKit::Go, Action::PopupMessageYesButton);
    // The objects are kept so that buttons can be shown or hidden one by one, and the captions so
    // that their texts can be replaced.
    ui.PopupYes = yes->gameObject();
    ui.PopupNo = no->gameObject();
    ui.PopupOk = ok->gameObject();
    ui.PopupYesLabel = UIKit::CaptionOf(yes);
    ui.PopupNoLabel = UIKit::CaptionOf(no);
    ui.PopupOkLabel = UIKit::CaptionOf(ok);
    // OK first: every popup of the game has only that button, and a hidden OK
    // confirms like yes in a question.
    UIKit::Navigate(panel, Screen::Menu, {ok, yes, no}, 0, true);
}

}  // namespace content::InterfaceParts
