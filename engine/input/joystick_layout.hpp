#pragma once
// Where a game controller's controls appear, read positionally (by place on
// the pad, not by the label printed on it): the button numbers of the
// joystick key codes and the joystick axis numbers of the axis table.
namespace engine {

struct JoystickLayout {
    // Buttons (JoystickButton0 + n).
    static constexpr int South = 0;  // bottom face button
    static constexpr int East = 1;   // right face button
    static constexpr int West = 2;   // left face button
    static constexpr int North = 3;  // top face button
    static constexpr int LeftShoulder = 4;
    static constexpr int RightShoulder = 5;
    static constexpr int Back = 6;  // back / select
    static constexpr int Start = 7;
    static constexpr int LeftStick = 8;
    static constexpr int RightStick = 9;
    static constexpr int Guide = 10;
    static constexpr int DPadUp = 11;
    static constexpr int DPadDown = 12;
    static constexpr int DPadLeft = 13;
    static constexpr int DPadRight = 14;
    static constexpr int Misc = 15;
    static constexpr int Paddle1 = 16;  // 16..19: the four rear paddles
    static constexpr int Buttons = 20;

    // Axes, -1..1 (triggers 0..1). Stick y is down-positive as pads report
    // it; an axis entry sets invert to read up as positive.
    static constexpr int LeftX = 0;
    static constexpr int LeftY = 1;
    static constexpr int RightX = 2;
    static constexpr int RightY = 3;
    static constexpr int LeftTrigger = 4;
    static constexpr int RightTrigger = 5;
    static constexpr int DPadX = 6;  // left -1, right +1
    static constexpr int DPadY = 7;  // down -1, up +1
    static constexpr int Axes = 8;
};

}  // namespace engine
