#pragma once
// Enumerations of the traffic manager (reached as TrafficLaneManager::BlockageType
// and TrafficLaneManager::ActionWhenHit); declared here so the records can use them.
#include <cstdint>

namespace game {

enum class BlockageType : std::int32_t {
    Player = 0,       // a monitored vehicle, directly or through a queue it holds up
    AI = 1,           // traffic that the player does not hold up
    PlayerSiren = 2,  // a monitored vehicle with its siren on
    None = 3,
};

enum class ActionWhenHit : std::int32_t {
    NothingIgnoreCollisions = 0,  // the hit car keeps its lane; sparks and sound only
    StopBecomePhysical = 1,       // the hit car leaves its lane as a free body
};

}  // namespace game
