/*
 * Each frame Update drops the cached button values, compares the controller list with the engine's
 * joystick names and switches between controller and touch mode. The driving and menu getters then
 * read logical buttons through GetControllerInputValue, which reads the mapping column of the main
 * controller and caches the result until the next Update. Values written by SetAxis are added to
 * the engine axis of the same name. The menu getters remember their last state, so the first call
 * after a change uses that change up.
 */
#include "game/input/input_manager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/math/mathf.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/platform/jar_loader.hpp"
#include "game/ui/message_popup_manager.hpp"

namespace game {
namespace {

using engine::Input;
using engine::KeyCode;

bool IsTVBuild() {
    return GameManager::Instance && GameManager::Instance->IsAndroidTVBuild;
}

void ShowPopup(const std::string& title, const std::string& body) {
    if (MessagePopupManager::Instance) {
        MessagePopupManager::Instance->ShowMessage(title, body);
    } else {
        engine::Debug::LogWarning("InputManager: no popup manager for \"" + title + "\"");
    }
}

bool IsZero(float v) {
    return engine::Mathf::Approximately(v, 0.0f);
}

// The pad's left/right pair: both equal add the left value, else the pressed one.
float PairTerm(float base, float negative, float positive) {
    if (negative == positive) return base + negative;
    // With base 0.25, a left of 1 and a right of 0 give -0.75. The sum can leave -1..1, as base
    // -0.5 with left 1 gives -1.5; GetMenuNavigation clamps its total afterwards.
    if (negative > 0.0f) return base - negative;
    if (positive > 0.0f) return base + positive;
    return base;
}

}  // namespace

void InputManager::Awake() {
    if (!Instance) Instance = this;
}

void InputManager::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a later one leaves the first
    // reachable.
    if (Instance == this) Instance = nullptr;
}

void InputManager::Update() {
    if (Input::GetKeyDown(KeyCode::H)) ShowKeyboardControlHelpPopup();
    // Must come before the mode decision below, because IsControllerInUse already fills the cache
    // for this frame.
    ControllerInputCache.clear();

    std::vector<std::string> names = Input::GetJoystickNames();
    // Entries are matched to names by position, so a different count calls for a rebuild before
    // the loop compares them.
    if (names.size() != ConnectedControllers.size()) RefreshControllers();
    isControllerAvailable = false;
    for (std::size_t i = 0; i < ConnectedControllers.size(); ++i) {
        std::string lower = i < names.size() ? ControllerData::ToLower(names[i]) : std::string();
        if (lower != ConnectedControllers[i].RefName) {
            // Refreshing rebuilds the list from the same names, so the pass
            // goes on over the new entries.
            RefreshControllers();
            // The renewed entry is passed over in this frame and can be chosen from the next
            // Update on.
            continue;
        }
        // The first entry with a name becomes the main controller; entries with an empty name
        // never do.
        if (!ConnectedControllers[i].RefName.empty() && !isControllerAvailable) {
            isControllerAvailable = true;
            // Kept as a copy, so clearing ConnectedControllers in a refresh cannot leave it
            // dangling.
            mainController = ConnectedControllers[i];
            hasMainController = true;
        }
    }

    // The flag limits the warning to one showing. An entry with an empty name still counts as
    // connected here.
    if (ConnectedControllers.empty() && IsTVBuild() && !HasGaveControllerWarning) {
        HasGaveControllerWarning = true;
        ShowPopup(
            "No Input Device Connected!",
            "This is the android TV version of this game!\nPlease connect a controller or android remote to "
            "be used as an input device!");
        FirebaseAnalyticsManager::LogEvent(
            "TV Build No Input Devices",
            "Logged " + std::to_string(engine::Mathf::RoundToInt(engine::Time::realtimeSinceStartup())) +
                " seconds after app start!");
    }

    // Only real touches give controller mode up. Taking it up also waits for
    // a pressed mouse: a mouse drag of the on-screen stick moves the
    // "Horizontal" axis that the stick of a pad moves too.
    bool touched = Input::touchCount() > 0;
    // The branches call SetControllerActiveState only when the mode changes, so its toast and
    // interface switch do not repeat every frame.
    if (!isControllerAvailable) {
        if (isControllerActive) SetControllerActiveState(false);
    } else if (isControllerActive) {
        if (touched) SetControllerActiveState(false);
    } else if (!touched && Input::pointerCount() == 0 && IsControllerInUse()) {
        SetControllerActiveState(true);
    }
}

// Leaves no main controller chosen. Until the loop in Update picks one, ColumnFor falls back on
// the keyboard column.
void InputManager::RefreshControllers() {
    ConnectedControllers.clear();
    isControllerAvailable = false;
    hasMainController = false;
    mainController = ControllerData();
    bool keyboard = false;
    for (const std::string& name : Input::GetJoystickNames()) {
        ConnectedControllers.push_back(ControllerData::Recognise(name));
        if (ControllerData::IsKeyboardName(ConnectedControllers.back().RefName)) keyboard = true;
    }
    // Asked once after the loop, so two keyboard entries still give a single popup.
    if (keyboard) ShowKeyboardControlHelpPopup();
}

bool InputManager::IsControllerInUse() {
    // On a TV build an available controller counts as in use without any press, so Update takes up
    // controller mode by itself when nothing touches the screen.
    if (IsTVBuild()) return true;
    for (const ButtonMapping& mapping : ButtonMap) {
        const std::string& name = mapping.RefName;
        // These buttons do not count as use: holding only a trigger, select or start leaves touch
        // mode on.
        if (name.find("trigger") != std::string::npos || name == "btn_select" || name == "btn_start")
            continue;
        // The reading goes through the cache, so later getters in the same frame get the value
        // tested here.
        if (!IsZero(GetControllerInputValue(name))) return true;
    }
    return false;
}

void InputManager::SetControllerActiveState(bool IsActive) {
    isControllerActive = IsActive;
    if (IsActive) {
        JarLoader::DisplayToastMessage(
            "Now using " + (hasMainController ? mainController.RefName : std::string()) + " for game input!");
        if (GameManager::Instance) GameManager::Instance->SetControllerUIMode();
        ScreenManager* screens = ScreenManager::Instance;
        // Only taking up the controller leaves the control selection screen; the return to touch
        // keeps whatever screen is showing.
        if (screens && screens->IsScreenActive(ScreenManager::ScreenType::ControlSelect))
            screens->SetScreen(ScreenManager::ScreenType::Ingame, true);
    } else {
        // Availability tells the two reasons for leaving apart: Update has already set it to false
        // when the pad is gone, while a touch leaves it true and the prefix empty.
        JarLoader::DisplayToastMessage(std::string(isControllerAvailable ? "" : "Controller disconnected! ") +
                                       "Now using touch for game input!");
        if (GameManager::Instance) GameManager::Instance->SetTouchUIMode();
    }
}

void InputManager::ShowKeyboardControlHelpPopup() {
    ShowPopup(
        "Keyboard Controller Detected",
        "[FFFF00]W[-],[FFFF00]A[-],[FFFF00]S[-],[FFFF00]D[-] or [FFFF00]arrow keys[-] to accelerate and "
        "turn\n[FFFF00]Q[-] and [FFFF00]C[-] to switch sirens and camera angles\n [FFFF00]Shift[-] for "
        "handbrake");
}

// The returned column points into the mapping's own vectors, so it must not outlive the mapping or
// a change to ButtonMap.
InputManager::Column InputManager::ColumnFor(const ButtonMapping& m) const {
    if (!isControllerAvailable || !hasMainController)
        return {m.KeyboardInputType, &m.KeyboardKeyName, &m.KeyboardAxisName};
    switch (mainController.Type) {
        case ButtonMapType::Xbox:
            return {m.XboxInputType, &m.XboxKeyName, &m.XboxAxisName};
        case ButtonMapType::Sony:
            // The DS3 flag matters only within the Sony family. A name with "motioninjoy" sets
            // both and lands here.
            if (mainController.IsDS3) return {m.Sony_DS3InputType, &m.Sony_DS3KeyName, &m.Sony_DS3AxisName};
            return {m.SonyInputType, &m.SonyKeyName, &m.SonyAxisName};
        case ButtonMapType::Amazon:
            return {m.AmazonInputType, &m.AmazonKeyName, &m.AmazonAxisName};
        case ButtonMapType::Default:
            break;
    }
    return {m.DefaultInputType, &m.DefaultKeyName, &m.DefaultAxisName};
}

// Reads a logical button at most once per frame if it is in the map. When several entries share a
// RefName, the first one is used.
float InputManager::GetControllerInputValue(const std::string& ButtonName) {
    if (auto it = ControllerInputCache.find(ButtonName); it != ControllerInputCache.end()) return it->second;
    auto mapping = std::find_if(ButtonMap.begin(), ButtonMap.end(),
                                [&ButtonName](const ButtonMapping& m) { return m.RefName == ButtonName; });
    if (mapping == ButtonMap.end()) {
        // The insert succeeds only for a name not seen before, which limits the log to one line
        // per name. The miss is not cached, so the map is searched again on the next call.
        if (reportedMissingButtons.insert(ButtonName).second)
            engine::Debug::LogError("InputManager: the button map has no entry \"" + ButtonName + "\"");
        return 0.0f;
    }
    Column column = ColumnFor(*mapping);
    bool any = false;
    float value = 0.0f;
    auto take = [&any, &value](float reading) {
        // The first reading replaces the initial 0 instead of being compared with it; otherwise a
        // lone axis at -0.8 would come out as 0. With two axes at -0.8 and 0.3 the result is 0.3.
        value = any ? std::max(value, reading) : reading;
        any = true;
    };
    if (column.type == InputType::Axis) {
        // Going through GetAxis rather than the engine brings in the virtual values, which is how
        // the on-screen stick's "Horizontal" reaches a mapped button.
        for (const std::string& axis : *column.axes) take(GetAxis(axis));
    } else {
        for (KeyCode key : *column.keys) take(Input::GetKey(key) ? 1.0f : 0.0f);
    }
    ControllerInputCache[ButtonName] = value;
    return value;
}

float InputManager::GetAcceleration() {
    // The strongest of the three sources counts. Clamping before the subtraction makes a negative
    // reading count as 0, so it cannot act as the opposite pedal.
    float gas =
        std::clamp(std::max({GetControllerInputValue("right_trigger"), GetControllerInputValue("btn_bottom"),
                             GetControllerInputValue("dpad_up")}),
                   0.0f, 1.0f);
    float brake =
        std::clamp(std::max({GetControllerInputValue("left_trigger"), GetControllerInputValue("btn_left"),
                             GetControllerInputValue("dpad_down")}),
                   0.0f, 1.0f);
    float touch = GetAxis("Vertical_TouchInput");
    // A touch value replaces the pedals instead of adding to them: gas 1 and brake 0.4 give 0.6,
    // but with touch at -1 the result is -1.
    return IsZero(touch) ? gas - brake : touch;
}

float InputManager::GetHorizontalTurn() {
    float a = PairTerm(GetControllerInputValue("left_analog_horizontal"),
                       GetControllerInputValue("dpad_left"), GetControllerInputValue("dpad_right"));
    // Both the turn buttons and tilt steering write this axis. At zero it gives way, so the stick
    // and the direction pad work while the touch side is neutral.
    float touch = GetAxis("Horizontal_TouchInput");
    return IsZero(touch) ? a : touch;
}

float InputManager::GetWheelie() {
    float touch = GetAxis("Lean_TouchInput");
    // The lean buttons win while held, with 1 for backward and -1 for forward; otherwise the
    // stick's vertical axis is passed on as it is.
    return IsZero(touch) ? GetControllerInputValue("left_analog_vertical") : touch;
}

float InputManager::GetHandbrake() {
    return GetControllerInputValue("left_bumper");
}

float InputManager::GetNitro() {
    return GetControllerInputValue("right_bumper");
}

// Returns a navigation value only when it has changed since the last call. Holding dpad_down gives
// 1 once and then 0; letting go stores 0, so the next press counts again. An analog reading that
// moves from 0.4 to 0.5 is also a change and returns 0.5.
float InputManager::GetMenuNavigation() {
    float h = GetControllerInputValue("left_analog_horizontal");
    float vert = GetControllerInputValue("left_analog_vertical");
    float n = PairTerm(0.0f, GetControllerInputValue("dpad_left"), GetControllerInputValue("dpad_right"));
    float u = GetControllerInputValue("dpad_up"), d = GetControllerInputValue("dpad_down");
    // Up counts as negative and down as positive, on top of the left and right term already in n.
    if (u == d) {
        n += u;
    } else if (u > 0.0f) {
        n -= u;
    } else if (d > 0.0f) {
        n += d;
    }
    float result;
    // A vertical stick reading shuts out the horizontal one, so a diagonal push is not counted
    // twice. With vert 0.6, h 0.5 and n 0 the result is 0.6.
    if (IsZero(vert)) {
        result = IsZero(h) ? n : h + n;
    } else {
        result = vert + n;
    }
    result = std::clamp(result, -1.0f, 1.0f);
    if (result == LastMenuNavigation) return 0.0f;
    LastMenuNavigation = result;
    return result;
}

bool InputManager::GetMenuConfirm() {
    if (GetControllerInputValue("btn_start") > 0.0f || GetControllerInputValue("btn_bottom") > 0.0f) {
        // Start and the bottom button share one state: pressing the second while the first is held
        // gives no new confirmation, and both must be up before the next one.
        if (LastMenuConfirm) return false;
        LastMenuConfirm = true;
        return true;
    }
    LastMenuConfirm = false;
    return false;
}

// A release updates lastState too, which arms the next press. Each button needs its own lastState,
// and when two callers ask about the same press only the first gets true.
bool InputManager::PressedOnce(const std::string& ButtonName, bool& lastState) {
    bool pressed = GetControllerInputValue(ButtonName) > 0.0f;
    if (pressed == lastState) return false;
    lastState = pressed;
    return pressed;
}

bool InputManager::GetBackscreenKey() {
    return PressedOnce("btn_select", LastBackscreenKey);
}
bool InputManager::GetTopButton() {
    return PressedOnce("btn_top", LastTopButton);
}
bool InputManager::GetRightButton() {
    return PressedOnce("btn_right", LastRightButton);
}

// A value stays until it is set again, since Update does not clear it, so whoever writes an axis
// must also write 0 when the input ends.
void InputManager::SetAxis(const std::string& AxisName, float Value) {
    for (InputData& d : InputExtra) {
        if (d.InputName == AxisName) {
            d.Value = Value;
            return;
        }
    }
    InputExtra.emplace_back(AxisName, Value);
}

float InputManager::GetExtraAxisVal(const std::string& AxisName) const {
    for (const InputData& d : InputExtra) {
        if (d.InputName == AxisName) return d.Value;
    }
    return 0.0f;
}

float InputManager::CombinedAxis(const std::string& AxisName, bool raw) const {
    // The engine logs a name missing from its table once; the read gives 0.
    float engineValue = raw ? Input::GetAxisRaw(AxisName) : Input::GetAxis(AxisName);
    // A virtual axis works only if the engine knows its name as well: without that, a value stored
    // by SetAxis reads as 0 here. The engine read stays ahead of this test so that the unknown
    // name gets logged.
    if (!Input::HasAxis(AxisName)) return 0.0f;
    // Engine and virtual values add up within the limits: 0.7 and 0.6 give 1, while 1 and -1
    // cancel to 0.
    return std::clamp(engineValue + GetExtraAxisVal(AxisName), -1.0f, 1.0f);
}

float InputManager::GetAxis(const std::string& AxisName) const {
    return CombinedAxis(AxisName, false);
}
float InputManager::GetAxisRaw(const std::string& AxisName) const {
    return CombinedAxis(AxisName, true);
}

// This and the static calls below go straight to the engine, past the mapping table, the cache and
// the virtual axes.
bool InputManager::GetKey(KeyCode key) {
    return Input::GetKey(key);
}
bool InputManager::GetKeyDown(KeyCode key) {
    return Input::GetKeyDown(key);
}
bool InputManager::GetButton(std::string_view axisName) {
    return Input::GetButton(axisName);
}
bool InputManager::GetButtonDown(std::string_view axisName) {
    return Input::GetButtonDown(axisName);
}
std::vector<std::string> InputManager::GetConnectedJoystickNames() {
    return Input::GetJoystickNames();
}

}  // namespace game
