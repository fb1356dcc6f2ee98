#pragma once
// An SDL virtual joystick with the buttons and axes of a standard
// controller (or, unmapped, a plain joystick with a hat), for tests that
// plug pads in and out without hardware or a display.
#include <SDL2/SDL.h>

namespace testing_support {

// Counts the pulses that reach the pad; SDL's own stop at a pulse's end is
// not one.
inline int CountRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* calls = static_cast<int*>(userdata);
    if (low != 0 || high != 0) ++*calls;
    return 0;
}

// An SDL virtual pad with the buttons and axes of a standard controller.
class VirtualPad {
public:
    VirtualPad(const char* name, bool rumble, int* rumbleCalls = nullptr, bool mapped = true) {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.nhats = mapped ? 0 : 1;
        d.vendor_id = 0x045e;
        d.product_id = 0x028e;
        d.name = name;
        d.userdata = rumbleCalls;
        if (rumble) d.Rumble = CountRumble;
        index = SDL_JoystickAttachVirtualEx(&d);
        joystick = SDL_JoystickOpen(index);
        // Triggers rest at their minimum.
        if (mapped) {
            Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
            Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        }
    }
    void Hat(Uint8 value) { SDL_JoystickSetVirtualHat(joystick, 0, value); }
    bool isController() const { return SDL_IsGameController(index); }
    ~VirtualPad() { Detach(); }
    void Detach() {
        if (!joystick) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }
    // SDL passes on a pulse only when its strength differs from the one still
    // running, so a test stops the pad first to see the next pulse whatever
    // the timing.
    void StopRumble() { SDL_JoystickRumble(joystick, 0, 0, 0); }
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down); }
    void Axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
    bool ok() const { return index >= 0 && joystick; }

private:
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

}  // namespace testing_support
