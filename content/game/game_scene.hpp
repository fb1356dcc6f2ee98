#pragma once
// The game's scene: the persistent services object with every manager, the
// interface with its eleven screens, the mixer, the sounds, both maps with
// their spawn points (map 0 with its road network and traffic) on generated
// terrain with roadside props, the main
// camera and the player's vehicle. Start-up shows the consent screen or the
// menu; a map-start button enters a level.
#include <memory>

#include "content/game/game_interface.hpp"
#include "content/traffic/traffic_world.hpp"
#include "content/world/world_content.hpp"
#include "engine/core/scene.hpp"

namespace game {
class GameManager;
class ScreenManager;
class FuelManager;
class SoundManager;
class MessagePopupManager;
class CameraManager;
class SaveDataManager;
class VehicleManager;
class InputManager;
}  // namespace game

namespace content {

struct GameScene {
    std::unique_ptr<engine::Scene> World;
    GameInterface Interface;
    TrafficWorld Traffic;
    WorldContent Surroundings;  // both maps' terrain, map 0's lake, the props
    engine::GameObject* Services = nullptr;
    engine::GameObject* Player = nullptr;
    game::SaveDataManager* Save = nullptr;
    game::GameManager* Game = nullptr;
    game::ScreenManager* Screens = nullptr;
    game::FuelManager* Fuel = nullptr;
    game::SoundManager* Sound = nullptr;
    game::MessagePopupManager* Popups = nullptr;
    game::CameraManager* Camera = nullptr;
    game::VehicleManager* Roster = nullptr;
    game::InputManager* Input = nullptr;

    // Built and awake; the first frame runs the start steps.
    static GameScene Build();
};

}  // namespace content
