#pragma once
// The player's settings record, stored by SaveDataManager. Members keep
// their declaration order: the stored form lists them in this order.
#include "game/core/control_methods.hpp"

namespace game {

struct SettingsStore {
    bool SoundEnabled = true;
    bool MusicEnabled = true;
    ControlMethods ControlMethod = ControlMethods::Joystick;
    bool IsRightHanded = true;

    SettingsStore() = default;
    // IsRightHanded is always true after construction.
    SettingsStore(bool InSoundEnabled, bool InMusicEnabled, ControlMethods InControlMethod)
        : SoundEnabled(InSoundEnabled), MusicEnabled(InMusicEnabled), ControlMethod(InControlMethod) {}

    bool operator==(const SettingsStore&) const = default;
};

}  // namespace game
