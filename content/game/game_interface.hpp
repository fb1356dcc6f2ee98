#pragma once
// The game's interface: one panel per screen (at its ScreenType index), the
// in-game heads-up display with its readouts, and the popup panel. Every
// control carries a game::ButtonHandler and every screen a controller
// navigation; the scene builder hands the widgets the managers drive to
// their fields.
#include <string>
#include <vector>

#include "content/ads/consent_screen.hpp"
#include "engine/core/scene.hpp"

namespace engine {
class UICamera;
class UILabel;
class UIRoot;
class UISprite;
class UITweener;
}  // namespace engine

namespace game {
class BikeSelectUpdater;
}

namespace content {

// A tile of the vehicle-select screen.
struct VehicleTile {
    std::string Name;
    bool IsCar = false;
};

struct GameInterface {
    // The settings screen's panel follows the eleven of the screen stack.
    static constexpr int SettingsScreen = 11;

    engine::UIRoot* Root = nullptr;
    engine::UICamera* Camera = nullptr;
    std::vector<engine::GameObject*> Screens;  // index = ScreenType value, then the settings

    // In game.
    engine::UISprite* FuelbarForeground = nullptr;
    engine::GameObject* ButtonControls = nullptr;
    engine::GameObject* TiltControls = nullptr;
    engine::GameObject* TouchButtons = nullptr;  // pause, camera and vehicle buttons
    engine::UITweener* BikeSelectFlash = nullptr;
    engine::UILabel* HandedModeLabel = nullptr;
    engine::GameObject* UnderwaterOverlay = nullptr;  // shown while the camera is in water
    engine::UISprite* MessageStrip = nullptr;         // faded as a whole
    engine::UILabel* MessageLabel = nullptr;
    engine::UILabel* DateTimeLabel = nullptr;
    engine::UILabel* SpeedLabel = nullptr;     // the label manager's speed readout
    engine::UILabel* SirenLabel = nullptr;     // the label manager's siren readout
    engine::UILabel* DistanceLabel = nullptr;  // the roster's lifetime distance

    // The vehicle choice: the header and the tiles, written by the updater.
    game::BikeSelectUpdater* BikeSelect = nullptr;

    // Out of fuel: the continue button carries the refuelling wait.
    engine::GameObject* RefuelButton = nullptr;
    engine::UILabel* FuelingLabel = nullptr;
    engine::UISprite* FuelingSprite = nullptr;
    engine::UISprite* RefuelMeter = nullptr;

    // The consent screen, driven by the consent manager.
    ConsentScreen Consent;

    // The popup.
    engine::GameObject* PopupContainer = nullptr;
    engine::UILabel* PopupTitle = nullptr;
    engine::UILabel* PopupBody = nullptr;
    engine::GameObject* PopupYes = nullptr;
    engine::GameObject* PopupNo = nullptr;
    engine::GameObject* PopupOk = nullptr;
    engine::UILabel* PopupYesLabel = nullptr;
    engine::UILabel* PopupNoLabel = nullptr;
    engine::UILabel* PopupOkLabel = nullptr;

    // Builds it into a scene that is still being built, one vehicle tile per roster entry (at most four).
    static GameInterface Build(engine::Scene& scene, const std::vector<VehicleTile>& vehicles = {});
};

}  // namespace content
