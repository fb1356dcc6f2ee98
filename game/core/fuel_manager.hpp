#pragma once
// The tank of the player's vehicle: fuel falls with the distance driven and
// the in-game bar follows it. An empty tank pauses the game on the
// out-of-fuel screen and fills the tank again at once; that screen is the
// refuelling wait. Fuel is not saved: every launch starts full.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class UIWidget;
}

namespace game {

class FuelManager : public engine::Component {
public:
    // A second fuel manager destroys its own object at creation.
    static inline FuelManager* Instance = nullptr;

    float MaxFuel = 5.0f;  // miles, like the roster's distance counters
    engine::Ref<engine::UIWidget> FuelbarForeground;

    float RemainingFuel() const { return remaining; }

    void Awake() override;
    void OnDestroy() override;

    // Miles of this frame's drive; reversing burns fuel like driving forward.
    void DrainFuel(float DrainAmount);
    void SetFuel(float Value);
    // Tops the tank up to a third when it holds less.
    void SetMinFuel();
    void ResetFuel() { SetFuel(MaxFuel); }

private:
    float remaining = 0.0f;
};

}  // namespace game
