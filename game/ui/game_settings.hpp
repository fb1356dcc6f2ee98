#pragma once
// The player's options of the settings screen: fullscreen, resolution,
// v-sync, master volume, graphics tier, tilt emulation, the vehicle
// highlight, the control method and the handed layout.
//
// Each display, sound and input option is a setting (settings.json or
// --set key=value) and is remembered under the same key in the preference
// store: at start a remembered value fills in every key the settings do
// not give, so the window, the renderer and the input read it as any
// setting. The highlight keeps its own preference; the control method and
// the handed layout live in the save record, and --set "controls.method"
// (joystick or tilt) or "controls.right_handed" override them at start.
#include <functional>
#include <string>

#include "engine/core/component.hpp"

namespace game {

class GameSettings : public engine::Component {
public:
    enum class Option {
        Fullscreen,
        Resolution,
        Vsync,
        MasterVolume,
        GraphicsTier,
        TiltEmulation,
        HighlightEffect,
        ControlMethod,
        Handedness,
    };

    static constexpr const char* FullscreenKey = "window.fullscreen";
    static constexpr const char* WidthKey = "window.width";
    static constexpr const char* HeightKey = "window.height";
    static constexpr const char* VsyncKey = "window.vsync";
    static constexpr const char* MasterVolumeKey = "audio.master_volume";  // percent
    static constexpr const char* GraphicsTierKey = "graphics.tier";
    static constexpr const char* TiltKey = "input.tilt";  // keys, mouse or off
    static constexpr const char* HighlightKey = "camera.highlight_vehicle";
    static constexpr const char* ControlMethodKey = "controls.method";
    static constexpr const char* RightHandedKey = "controls.right_handed";

    // What the window can change while it is open; unset when there is none.
    struct Display {
        std::function<void(bool)> SetFullscreen;
        std::function<void(int, int)> SetSize;
    };
    static inline Display Window;

    // At start, before the window opens: remembered values become settings
    // where the settings give none; the master volume takes effect.
    static void ApplyRemembered();

    // The button caption of an option, e.g. "Resolution: 1280 x 720".
    static std::string Caption(Option option);
    // Steps the option to its next value, remembers it and applies what can
    // change at once (v-sync and tilt emulation wait for the next start).
    static void Next(Option option);
    // The window went fullscreen or back by the player's own key: remembered as the screen's option is.
    static void RememberFullscreen(bool on);

    // After the game manager's start, which applies the save record.
    int ExecutionOrder() const override { return 10; }
    // The command line's control method, handed layout and highlight.
    void Start() override;
};

}  // namespace game
