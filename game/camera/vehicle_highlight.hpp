#pragma once
// The graphics option "highlight vehicle": the stencil effect on the main
// camera, off unless the player turned it on (kept in the preference store).
// Off, the camera draws straight to the screen again.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace game {

class GraphicsBlit;

class VehicleHighlight : public engine::Component {
public:
    static constexpr const char* PreferenceKey = "HighlightVehicle";

    engine::Ref<GraphicsBlit> Effect;

    void Start() override;

    bool IsOn() const;
    // Applies and remembers the choice.
    void SetOn(bool on);
    void Toggle() { SetOn(!IsOn()); }

private:
    void Apply(bool on);
};

}  // namespace game
