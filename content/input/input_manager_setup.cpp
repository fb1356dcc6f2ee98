#include "content/input/input_manager_setup.hpp"

#include "content/input/button_map_loader.hpp"
#include "engine/core/debug.hpp"
#include "engine/input/input.hpp"

namespace content {

game::InputManager* InputManagerSetup::Add(engine::Scene& scene) {
    ButtonMapTable table = ButtonMapLoader::Load();
    for (const std::string& fault : ButtonMapLoader::Check(table))
        engine::Debug::LogError("Button map: " + fault);
    engine::Input::SetAxes(ButtonMapLoader::MergedAxes(table.Axes));
    auto* go = scene.CreateGameObject("InputManager");
    auto* manager = go->AddComponent<game::InputManager>();
    manager->ButtonMap = std::move(table.Buttons);
    return manager;
}

}  // namespace content
