#pragma once
// The one place vehicles and menus read input from. It reads the engine's
// keys and named axes through a mapping table of logical buttons per
// controller family, adds the virtual axes that touch controls and tilt set,
// and decides each frame whether a controller drives the game (controller
// mode) or the touch screen does (touch mode).
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/input/key_code.hpp"
#include "game/input/button_mapping.hpp"
#include "game/input/controller_data.hpp"
#include "game/input/input_data.hpp"

namespace game {

class InputManager : public engine::Component {
public:
    using ButtonMapType = game::ButtonMapType;
    using InputType = game::InputType;

    // The first one created stays.
    static inline InputManager* Instance = nullptr;

    std::vector<InputData> InputExtra;
    std::vector<ControllerData> ConnectedControllers;
    std::vector<ButtonMapping> ButtonMap;
    bool HasGaveControllerWarning = false;
    bool DebugKeyboardConnected = true;
    std::unordered_map<std::string, float> ControllerInputCache;
    float LastMenuNavigation = 0.0f;
    bool LastMenuConfirm = false;
    bool LastBackscreenKey = false;
    bool LastTopButton = false;
    bool LastRightButton = false;

    bool IsControllerAvailable() const { return isControllerAvailable; }
    bool IsControllerActive() const { return isControllerActive; }
    // Null while no controller is available.
    const ControllerData* MainController() const { return hasMainController ? &mainController : nullptr; }

    // After the interface's event camera (touch buttons set their axes
    // there), before everything that reads input.
    int ExecutionOrder() const override { return -40; }
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    float GetAcceleration();
    float GetHorizontalTurn();
    float GetWheelie();
    float GetHandbrake();
    float GetNitro();
    float GetMenuNavigation();
    bool GetMenuConfirm();
    bool GetBackscreenKey();
    bool GetTopButton();
    bool GetRightButton();

    float GetControllerInputValue(const std::string& ButtonName);

    void SetAxis(const std::string& AxisName, float Value);
    float GetAxis(const std::string& AxisName) const;
    float GetAxisRaw(const std::string& AxisName) const;
    float GetExtraAxisVal(const std::string& AxisName) const;

    static bool GetKey(engine::KeyCode key);
    static bool GetKeyDown(engine::KeyCode key);
    static bool GetButton(std::string_view axisName);
    static bool GetButtonDown(std::string_view axisName);
    static std::vector<std::string> GetConnectedJoystickNames();

    void ShowKeyboardControlHelpPopup();
    void RefreshControllers();
    bool IsControllerInUse();
    void SetControllerActiveState(bool IsActive);

private:
    // The keys and axes of the column for the controller in use.
    struct Column {
        InputType type;
        const std::vector<engine::KeyCode>* keys;
        const std::vector<std::string>* axes;
    };
    Column ColumnFor(const ButtonMapping& mapping) const;
    float CombinedAxis(const std::string& AxisName, bool raw) const;
    // Edge detector of the face and system buttons: true on the first call
    // after a press.
    bool PressedOnce(const std::string& ButtonName, bool& lastState);

    bool isControllerAvailable = false;
    bool isControllerActive = false;
    bool hasMainController = false;
    ControllerData mainController;
    // Missing names already reported, so a bad table logs once, not every frame.
    std::set<std::string, std::less<>> reportedMissingButtons;
};

}  // namespace game
