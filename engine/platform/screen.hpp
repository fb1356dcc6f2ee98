#pragma once
// Display facts the game reads; the window backend keeps them current.
// Headless runs see a 1280x720 display at 96 dots per inch.

namespace engine {

// Values for Screen::sleepTimeout besides a time-out in seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96.0f;
    static inline int sleepTimeout = SleepTimeout::SystemSetting;
};

}  // namespace engine
