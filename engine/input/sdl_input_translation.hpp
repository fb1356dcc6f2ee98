#pragma once
// Pure translations from SDL's input values to the engine's.
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include <string>

#include "engine/input/key_code.hpp"
#include "engine/math/vector2.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class SdlInputTranslation {
public:
    // KeyCode::None for keys the engine has no code for.
    static KeyCode Key(SDL_Keycode key);
    // JoystickLayout button, or -1.
    static int ControllerButton(SDL_GameControllerButton button);
    // JoystickLayout axis, or -1.
    static int ControllerAxis(SDL_GameControllerAxis axis);
    // -1..1 for sticks, 0..1 for triggers.
    static float ControllerAxisValue(SDL_GameControllerAxis axis, Sint16 value);
    // 0 left, 1 right, 2 middle, 3 and 4 the side buttons; -1 otherwise.
    static int MouseButton(Uint8 button);
    // Window coordinates (points, y down) to drawable pixels with y up.
    static Vector2 MousePosition(int x, int y, int windowWidth, int windowHeight, int pixelWidth,
                                 int pixelHeight);
    // A finger's normalised position (0..1, y down) to pixels with y up.
    static Vector2 TouchPosition(float x, float y, int pixelWidth, int pixelHeight);
    static std::string ControllerTypeName(SDL_GameControllerType type);
    // An accelerometer's reading (m/s^2, the reaction to gravity: +y held
    // upright) as the engine's gravity in g ((0, 0, -1) lying face up).
    static Vector3 Acceleration(const float metresPerSecondSquared[3]);
};

}  // namespace engine
