#pragma once
// Runs the ads SDK's worker on the game's own clock: every load answer and
// advert timer then falls on the same frame whatever the machine's speed,
// so a run on the fixed-step clock (the autopilot, its recordings) plays
// the same every time. `UseGameClock` before the game is built, then one
// of these in the scene moves the SDK's clock on by each frame's time.
#include <cstdint>

#include "engine/core/component.hpp"

namespace game {

class AdsGameClock : public engine::Component {
public:
    // A fresh SDK on a manual clock, its fill decisions seeded unless the
    // settings already seed them.
    static void UseGameClock(std::uint32_t seed);

    void Update() override;
};

}  // namespace game
