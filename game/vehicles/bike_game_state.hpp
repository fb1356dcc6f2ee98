#pragma once
// What the motorbike asks of the rest of the game each frame: the player's
// input, the pause state and the world wrap. A missing manager reads as no
// input, not paused, and no wrap.
#include "engine/math/vector3.hpp"
#include "game/core/game_manager.hpp"
#include "game/input/input_manager.hpp"

namespace game {

struct BikeInput {
    float Acceleration = 0.0f;
    float Handbrake = 0.0f;
    float Turn = 0.0f;
    float Wheelie = 0.0f;
    float Nitro = 0.0f;
};

namespace BikeGameState {

inline bool IsPaused() {
    return GameManager::Instance && GameManager::Instance->IsPaused();
}

inline void SeamlessTeleport(engine::Vector3 offset) {
    if (GameManager::Instance) GameManager::Instance->SeamlessTeleport(offset);
}

inline BikeInput ReadInput() {
    BikeInput in;
    InputManager* input = InputManager::Instance;
    if (!input) return in;
    in.Acceleration = input->GetAcceleration();
    in.Handbrake = input->GetHandbrake();
    in.Turn = input->GetHorizontalTurn();
    in.Wheelie = input->GetWheelie();
    in.Nitro = input->GetNitro();
    return in;
}

}  // namespace BikeGameState
}  // namespace game
