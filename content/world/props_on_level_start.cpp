/*
 * Compares the camera's mode with the last one seen and acts only on a change. Leaving the level
 * hides the props of every live manager, while entering it refreshes and shows only those of
 * active ones.
 */
#include "content/world/props_on_level_start.hpp"

#include "game/camera/camera_manager.hpp"

namespace content {

void PropsOnLevelStart::Update() {
    game::CameraManager* camera = game::CameraManager::Instance;
    if (!camera) return;
    const bool level = camera->CurrentCameraMode() == game::CameraManager::CameraMode::Ingame;
    // `inLevel` starts false, so a first update in the menu hides nothing.
    if (level == inLevel) return;
    inLevel = level;
    for (engine::Ref<game::UnfreezeManager>& manager : Managers) {
        if (!manager) continue;
        if (!level) {
            manager->HideAllPhysicalObjects();
            continue;
        }
        // Only the map being played has its props active.
        if (!manager->gameObject()->activeInHierarchy()) continue;
        manager->PopulateList();
        manager->ShowAllPhysicalObjects();
    }
}

}  // namespace content
