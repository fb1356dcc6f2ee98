#pragma once
// The player's statistics record, stored by SaveDataManager. Members keep
// their declaration order: the stored form lists them in this order.
#include <cstdint>

namespace game {

struct AnalyticsStore {
    std::int32_t TotalPlays = 0;
    float TotalPlayTime = 0.0f;
    std::int32_t TotalLaunches = 0;
    std::int32_t TotalCompleted = 0;
    std::int32_t TotalFailed = 0;
    std::int32_t TotalSkipped = 0;
    std::int32_t TotalRetries = 0;
    std::int32_t LastSelectedVehicleID = 0;
    std::int32_t TotalLevelsUnlocked = 0;
    bool HasSeenIntroTutorial = false;
    bool HasSelectedControls = false;

    bool operator==(const AnalyticsStore&) const = default;
};

}  // namespace game
