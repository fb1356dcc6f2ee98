#pragma once
// One on-screen driving button: while it is held, its virtual axis of the
// input manager reads the button's value; released, it reads 0. The last
// press or release wins, so releasing brake while accelerate is held leaves
// the axis at 0.
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/ui_event_handler.hpp"

namespace game {

class VehicleAccelButtonHandler : public engine::Component, public engine::UIEventHandler {
public:
    enum class Type : std::int32_t {
        Accelerator = 0,
        Break = 1,
        LeftTurn = 2,
        RightTurn = 3,
        LeanForward = 4,
        LeanBackward = 5,
    };

    Type ButtonType = Type::Accelerator;

    void OnPress(bool IsDown) override;

    static const char* AxisOf(Type type);
    static float HeldValueOf(Type type);
};

}  // namespace game
