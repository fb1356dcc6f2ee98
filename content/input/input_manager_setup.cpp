/*
 * Loads the button map, logs what its check finds, gives the merged axes to the engine and leaves
 * the button table with a new InputManager.
 */
#include "content/input/input_manager_setup.hpp"

#include "content/input/button_map_loader.hpp"
#include "engine/core/debug.hpp"
#include "engine/input/input.hpp"
#include "game/input/accelerometer_manager.hpp"

namespace content {

game::InputManager* InputManagerSetup::Add(engine::Scene& scene, engine::GameObject* host) {
    ButtonMapTable table = ButtonMapLoader::Load();
    for (const std::string& fault : ButtonMapLoader::Check(table))
        engine::Debug::LogError("Button map: " + fault);
    engine::Input::SetAxes(ButtonMapLoader::MergedAxes(table.Axes));
    engine::GameObject* go = host ? host : scene.CreateGameObject("InputManager");
    auto* manager = go->AddComponent<game::InputManager>();
    // The move empties the local table, so the check and the axis merge come first.
    manager->ButtonMap = std::move(table.Buttons);
    go->AddComponent<game::AccelerometerManager>();
    return manager;
}

}  // namespace content
