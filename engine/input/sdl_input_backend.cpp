/*
 * SDL events are queued as they arrive and turned into InputState changes when Poll drains the
 * queue. Apply routes each event through SdlInputTranslation, and looks up the open pad by SDL's
 * instance id where the event belongs to a joystick. The pad list ties that id to the slot
 * InputState assigned, and Rumble goes the other way, from slot to device. Devices are opened by
 * add events and closed by remove events or Shutdown, which has to release them before it stops
 * the SDL subsystems.
 */
#include "engine/input/sdl_input_backend.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/input/input_state.hpp"
#include "engine/input/joystick_layout.hpp"
#include "engine/input/sdl_input_translation.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/sdl_subsystem.hpp"

namespace engine {
namespace {

// One open device. With a mapping, joystick is borrowed from controller and must not be closed
// separately; without one, joystick is the handle this struct owns. Copies share the handles, and
// there is no destructor, so ClosePad has to be called by hand.
struct Pad {
    SDL_JoystickID instance = -1;
    SDL_GameController* controller = nullptr;  // null for a joystick without a mapping
    SDL_Joystick* joystick = nullptr;
    int slot = -1;
    // Indexed by button minus JoystickLayout::DPadUp, so the layout's four d-pad buttons must stay
    // consecutive and in this order.
    bool dpad[4] = {};  // up, down, left, right
};

// SDL returns null for a name it does not know, and building a std::string from null is undefined.
std::string Text(const char* s) {
    return s ? s : "";
}

// Finger ids may repeat between touch devices, so the device id is mixed into the upper half.
// Touch 1 with finger 2 gives 4294967298.
std::int64_t FingerKey(SDL_TouchID touch, SDL_FingerID finger) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(touch) << 32) ^
                                     static_cast<std::uint64_t>(finger));
}

}  // namespace

struct SdlInputBackend::Impl {
    // These two flags record which subsystems really started, so Shutdown stops just those.
    bool controllers = false;
    bool sensors = false;
    SDL_Sensor* accelerometer = nullptr;
    std::vector<SDL_Event> queue;
    // FindPad returns pointers into this vector; adding or removing a pad invalidates them.
    std::vector<Pad> pads;

    Pad* FindPad(SDL_JoystickID id) {
        auto it = std::find_if(pads.begin(), pads.end(), [id](const Pad& p) { return p.instance == id; });
        return it == pads.end() ? nullptr : &*it;
    }

    void Apply(const SDL_Event& e, InputState& s);
    void AddPad(int deviceIndex, InputState& s);
    void RemovePad(SDL_JoystickID id, InputState& s);
    void SetPadButton(Pad& p, int button, bool down, InputState& s);
    void ReadPad(Pad& p, InputState& s);
    void ClosePad(Pad& p);
    void OpenAccelerometer();
    Vector2 MouseToPixels(Uint32 windowId, int x, int y) const;
};

SdlInputBackend::SdlInputBackend() : impl(std::make_unique<Impl>()) {
    // Keeps the DualShock 3's own name ("Sony PLAYSTATION(R)3 Controller"),
    // which the game's controller rules look for.
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI_PS3, "0");
    // Started after the hint is set, so the hint is in place when SDL looks for devices. A failure
    // is not fatal: keyboard, mouse and touch events are still handled.
    impl->controllers = SdlSubsystem::Start(SDL_INIT_GAMECONTROLLER, "Input: game controllers unavailable");
    impl->OpenAccelerometer();
}

SdlInputBackend::~SdlInputBackend() {
    Shutdown();
}

// Can run twice, as the destructor calls it again after an explicit call: the lists are emptied
// and the flags and pointer reset, so a second pass finds nothing to do. Handles are closed before
// the subsystem they belong to is stopped.
void SdlInputBackend::Shutdown() {
    for (Pad& p : impl->pads) impl->ClosePad(p);
    impl->pads.clear();
    impl->queue.clear();
    if (impl->controllers) SdlSubsystem::Stop(SDL_INIT_GAMECONTROLLER);
    impl->controllers = false;
    if (impl->accelerometer) SDL_SensorClose(impl->accelerometer);
    impl->accelerometer = nullptr;
    if (impl->sensors) SdlSubsystem::Stop(SDL_INIT_SENSOR);
    impl->sensors = false;
}

bool SdlInputBackend::controllersAvailable() const {
    return impl->controllers;
}

bool SdlInputBackend::HasAccelerometer() const {
    return impl->accelerometer != nullptr;
}

// Takes the first accelerometer that opens; one that fails is logged and the search goes on. If
// none is found, sensors stays true so that Shutdown still balances the Start.
void SdlInputBackend::Impl::OpenAccelerometer() {
    sensors = SdlSubsystem::Start(SDL_INIT_SENSOR, "Input: sensors unavailable");
    if (!sensors) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        accelerometer = SDL_SensorOpen(i);
        if (accelerometer) {
            Debug::Log("Input: accelerometer \"" + Text(SDL_SensorGetName(accelerometer)) +
                       "\" gives the tilt");
            return;
        }
        Debug::LogError(std::string("Input: could not open the accelerometer: ") + SDL_GetError());
    }
}

void SdlInputBackend::OnSdlEvent(const SDL_Event& event) {
    impl->queue.push_back(event);
}

// Events are applied in arrival order, so a press and release within one frame both reach the
// state, the press first.
void SdlInputBackend::Poll(InputState& state) {
    for (const SDL_Event& e : impl->queue) impl->Apply(e, state);
    impl->queue.clear();
}

bool SdlInputBackend::Rumble(int slot, float low, float high, int milliseconds) {
    auto it =
        std::find_if(impl->pads.begin(), impl->pads.end(), [slot](const Pad& p) { return p.slot == slot; });
    if (it == impl->pads.end()) return false;
    // Maps 0..1 to SDL's 16-bit range; 0.5 becomes 32767. Clamping comes first because a float
    // outside the range cannot be converted to Uint16 with a defined result.
    auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // A negative duration becomes 0; cast directly, -1 would wrap to 4294967295.
    Uint32 ms = static_cast<Uint32>(std::max(0, milliseconds));
    int r = it->controller ? SDL_GameControllerRumble(it->controller, strength(low), strength(high), ms)
                           : SDL_JoystickRumble(it->joystick, strength(low), strength(high), ms);
    // SDL returns 0 on success and -1 where the device cannot rumble.
    return r == 0;
}

// SDL reports the mouse in window units, which differ from pixels on high-DPI displays. If the
// window no longer exists, the screen size stands in for its size and the scale becomes 1.
Vector2 SdlInputBackend::Impl::MouseToPixels(Uint32 windowId, int x, int y) const {
    int ww = Screen::width, wh = Screen::height;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    return SdlInputTranslation::MousePosition(x, y, ww, wh, Screen::width, Screen::height);
}

void SdlInputBackend::Impl::Apply(const SDL_Event& e, InputState& s) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so holding a key counts as a single press.
            if (e.key.repeat) break;
            KeyCode k = SdlInputTranslation::Key(e.key.keysym.sym);
            if (k != KeyCode::None) s.SetKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            // Mouse events SDL makes up from touches are dropped: the finger
            // events already carry them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            s.SetMousePosition(MouseToPixels(e.motion.windowID, e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The position is set before the button, so a click lands where it happened even if no
            // motion event came first.
            s.SetMousePosition(MouseToPixels(e.button.windowID, e.button.x, e.button.y));
            int b = SdlInputTranslation::MouseButton(e.button.button);
            if (b >= 0) s.SetKey(KeyCodes::Mouse(b), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL reverses the sign when the system uses natural scrolling; this turns it back, so
            // a flipped 1.5 is added as -1.5.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            s.AddMouseScroll({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vector2 p =
                SdlInputTranslation::TouchPosition(e.tfinger.x, e.tfinger.y, Screen::width, Screen::height);
            std::int64_t id = FingerKey(e.tfinger.touchId, e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) s.TouchDown(id, p);
            if (e.type == SDL_FINGERMOTION) s.TouchMove(id, p);
            if (e.type == SDL_FINGERUP) s.TouchUp(id, p);
            break;
        }
        case SDL_JOYDEVICEADDED:
            // For an added device, which is a device index; in the removal event and all later
            // ones it is the instance id.
            AddPad(e.jdevice.which, s);
            break;
        case SDL_JOYDEVICEREMOVED:
            RemovePad(e.jdevice.which, s);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* p = FindPad(e.cbutton.which)) {
                int b = SdlInputTranslation::ControllerButton(
                    static_cast<SDL_GameControllerButton>(e.cbutton.button));
                // A button with no layout number arrives as -1, which SetPadButton ignores.
                SetPadButton(*p, b, e.type == SDL_CONTROLLERBUTTONDOWN, s);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* p = FindPad(e.caxis.which)) {
                auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
                int a = SdlInputTranslation::ControllerAxis(axis);
                if (a >= 0)
                    s.SetJoystickAxis(p->slot, a,
                                      SdlInputTranslation::ControllerAxisValue(axis, e.caxis.value));
            }
            break;
        // A joystick without a controller mapping is read by its raw numbers.
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (Pad* p = FindPad(e.jbutton.which); p && !p->controller)
                s.SetJoystickButton(p->slot, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
            break;
        // Mapped pads send raw joystick events too, so the controller test keeps an input from
        // being applied twice. Axes from DPadX up are refused here because SetPadButton writes the
        // d-pad axes.
        case SDL_JOYAXISMOTION:
            if (Pad* p = FindPad(e.jaxis.which); p && !p->controller && e.jaxis.axis < JoystickLayout::DPadX)
                s.SetJoystickAxis(p->slot, e.jaxis.axis, static_cast<float>(e.jaxis.value) / 32767.0f);
            break;
        case SDL_JOYHATMOTION:
            if (Pad* p = FindPad(e.jhat.which); p && !p->controller && e.jhat.hat == 0) {
                // The hat value is a bit mask, so all four directions are set each time: up-right
                // presses two and releases the others.
                SetPadButton(*p, JoystickLayout::DPadUp, e.jhat.value & SDL_HAT_UP, s);
                SetPadButton(*p, JoystickLayout::DPadDown, e.jhat.value & SDL_HAT_DOWN, s);
                SetPadButton(*p, JoystickLayout::DPadLeft, e.jhat.value & SDL_HAT_LEFT, s);
                SetPadButton(*p, JoystickLayout::DPadRight, e.jhat.value & SDL_HAT_RIGHT, s);
            }
            break;
        // Other sensors may report through the same event, so the instance id must match the
        // opened one.
        case SDL_SENSORUPDATE:
            if (accelerometer && e.sensor.which == SDL_SensorGetInstanceID(accelerometer))
                s.SetAcceleration(SdlInputTranslation::Acceleration(e.sensor.data));
            break;
        case SDL_WINDOWEVENT:
            // SDL drops pad events while unfocused and never re-centres what
            // was held: let go of everything, and read the pads afresh later.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                s.NeutraliseJoysticks();
                // Cleared along with the state, or a left still marked as held would cancel a
                // later right: 1 - 1 = 0.
                for (Pad& p : pads) std::fill(std::begin(p.dpad), std::end(p.dpad), false);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                // ReadPad does nothing for a joystick without a mapping, which stays neutral until
                // its next event.
                for (Pad& p : pads) ReadPad(p, s);
            }
            break;
        default:
            break;
    }
}

// Used for controller buttons, hats and ReadPad alike, so a d-pad press updates both its button
// and its axis whichever way it arrives.
void SdlInputBackend::Impl::SetPadButton(Pad& p, int button, bool down, InputState& s) {
    if (button < 0) return;
    s.SetJoystickButton(p.slot, button, down);
    if (button < JoystickLayout::DPadUp || button > JoystickLayout::DPadRight) return;
    // The d-pad is also two axes, as many pads report it.
    p.dpad[button - JoystickLayout::DPadUp] = down;
    // Right minus left: left alone gives -1, both together give 0.
    s.SetJoystickAxis(p.slot, JoystickLayout::DPadX,
                      static_cast<float>(p.dpad[3]) - static_cast<float>(p.dpad[2]));
    // Up minus down, so up is +1.
    s.SetJoystickAxis(p.slot, JoystickLayout::DPadY,
                      static_cast<float>(p.dpad[0]) - static_cast<float>(p.dpad[1]));
}

// Copies the current state of a mapped pad instead of waiting for events, which report only
// changes. It catches whatever was held when the pad was connected or the window regained focus.
void SdlInputBackend::Impl::ReadPad(Pad& p, InputState& s) {
    if (!p.controller) return;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        auto button = static_cast<SDL_GameControllerButton>(b);
        SetPadButton(p, SdlInputTranslation::ControllerButton(button),
                     SDL_GameControllerGetButton(p.controller, button), s);
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        auto axis = static_cast<SDL_GameControllerAxis>(a);
        int index = SdlInputTranslation::ControllerAxis(axis);
        if (index >= 0)
            s.SetJoystickAxis(p.slot, index,
                              SdlInputTranslation::ControllerAxisValue(
                                  axis, SDL_GameControllerGetAxis(p.controller, axis)));
    }
}

// Opens the device, describes it to InputState, which returns the slot, then stores the pad and
// reads its current state. The event waited in the queue, so the index may no longer refer to a
// device, and a pad already open must not take a second slot.
void SdlInputBackend::Impl::AddPad(int deviceIndex, InputState& s) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || FindPad(id)) return;  // gone already, or known
    Pad p;
    p.instance = id;
    if (SDL_IsGameController(deviceIndex)) {
        p.controller = SDL_GameControllerOpen(deviceIndex);
        p.joystick = p.controller ? SDL_GameControllerGetJoystick(p.controller) : nullptr;
    } else {
        p.joystick = SDL_JoystickOpen(deviceIndex);
    }
    // Covers both ways of opening, since a failed controller open also leaves joystick null.
    if (!p.joystick) {
        Debug::LogError("Input: could not open joystick " + std::to_string(deviceIndex) + ": " +
                        SDL_GetError());
        return;
    }
    JoystickInfo info;
    info.name = Text(SDL_JoystickName(p.joystick));
    info.controllerName = p.controller ? Text(SDL_GameControllerName(p.controller)) : "";
    info.type = p.controller
                    ? SdlInputTranslation::ControllerTypeName(SDL_GameControllerGetType(p.controller))
                    : "joystick";
    info.vendor = SDL_JoystickGetVendor(p.joystick);
    info.product = SDL_JoystickGetProduct(p.joystick);
    // A GUID prints as 32 hex digits, plus the terminating null.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(p.joystick), guid, sizeof guid);
    info.guid = guid;
    info.hasRumble =
        p.controller ? SDL_GameControllerHasRumble(p.controller) : SDL_JoystickHasRumble(p.joystick);
    p.slot = s.ConnectJoystick(info);
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", info.vendor, info.product);
    // Logged from 1, the way joystick key names count; slots start at 0.
    Debug::Log("Input: joystick " + std::to_string(p.slot + 1) + " connected: name \"" + info.name +
               "\", controller \"" + (p.controller ? info.controllerName : "(no mapping)") + "\", type " +
               info.type + ", " + ids + ", GUID " + info.guid + (info.hasRumble ? ", rumble" : ""));
    // Stored before reading, because ReadPad records the d-pad in the pad it is given and that has
    // to be the copy in the list.
    pads.push_back(p);
    ReadPad(pads.back(), s);
}

// An unknown id is ignored, as happens when the device could not be opened. The name is fetched
// for the log before the slot is given up.
void SdlInputBackend::Impl::RemovePad(SDL_JoystickID id, InputState& s) {
    auto it = std::find_if(pads.begin(), pads.end(), [id](const Pad& p) { return p.instance == id; });
    if (it == pads.end()) return;
    const JoystickInfo* info = s.Joystick(it->slot);
    Debug::Log("Input: joystick " + std::to_string(it->slot + 1) + " removed: \"" + (info ? info->name : "") +
               "\"");
    s.DisconnectJoystick(it->slot);
    // Closed before the erase, which would otherwise drop the last copy of the handle.
    ClosePad(*it);
    pads.erase(it);
}

// Closing a controller also closes the joystick underneath it, hence one call or the other.
// Nulling both pointers makes a repeated close do nothing.
void SdlInputBackend::Impl::ClosePad(Pad& p) {
    if (p.controller) {
        SDL_GameControllerClose(p.controller);
    } else if (p.joystick) {
        SDL_JoystickClose(p.joystick);
    }
    p.controller = nullptr;
    p.joystick = nullptr;
}

}  // namespace engine
