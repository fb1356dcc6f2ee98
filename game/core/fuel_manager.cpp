/*
 * Holds the remaining fuel and mirrors each change in the bar through SetFuel. DrainFuel takes off
 * distance; when the tank runs dry it stops time, pauses, shows the refuelling screen, zeroes the
 * driving axes and refills.
 */
#include "game/core/fuel_manager.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/ui_widget.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/input/input_manager.hpp"

namespace game {

using namespace engine;

void FuelManager::Awake() {
    if (Instance) {
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    SetFuel(MaxFuel);
}

void FuelManager::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here and must not clear the first manager's
    // Instance.
    if (Instance == this) Instance = nullptr;
}

void FuelManager::SetFuel(float Value) {
    remaining = Value;
    if (!FuelbarForeground) return;
    // The bar's right edge sits at the filled fraction, so 2.5 of 5 miles gives 0.5. A MaxFuel of
    // 0 shows an empty bar instead of dividing by zero.
    FuelbarForeground->rightAnchor.Set(MaxFuel > 0.0f ? Value / MaxFuel : 0.0f, -5);
    FuelbarForeground->ResetAndUpdateAnchors();
}

void FuelManager::DrainFuel(float DrainAmount) {
    if (remaining <= 0.0f) return;
    SetFuel(remaining - std::fabs(DrainAmount));
    if (remaining > 0.0f) return;
    // Out of fuel: the pause records the time scale it finds, now 0.
    Time::SetTimeScale(0.0f);
    if (GameManager* gm = GameManager::Instance) gm->SetPausedState(true);
    if (ScreenManager* screens = ScreenManager::Instance)
        screens->SetScreen(ScreenManager::ScreenType::OutOfFuel, true);
    if (InputManager* input = InputManager::Instance)
        for (const char* axis :
             {"Vertical_TouchInput", "Horizontal_TouchInput", "Lean_TouchInput", "Acceleration"})
            input->SetAxis(axis, 0.0f);
    if (GameManager* gm = GameManager::Instance) ++gm->AnalyticsTotalRefuels;
    SetFuel(MaxFuel);
}

void FuelManager::SetMinFuel() {
    // With MaxFuel 5, a tank below about 1.67 is raised to that.
    if (remaining < MaxFuel / 3.0f) SetFuel(MaxFuel / 3.0f);
}

}  // namespace game
