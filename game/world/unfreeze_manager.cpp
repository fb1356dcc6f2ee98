/*
 * Keeps a list of props and passes hide and show calls on to those that still exist. PopulateList
 * has to run first, and again after props are added, since the list is a snapshot.
 */
#include "game/world/unfreeze_manager.hpp"

#include "engine/core/game_object.hpp"

namespace game {

UnfreezeManager* UnfreezeManager::Instance = nullptr;

void UnfreezeManager::Awake() {
    Instance = this;
}

void UnfreezeManager::OnDestroy() {
    // An older instance going away must not clear a newer one's registration.
    if (Instance == this) Instance = nullptr;
}

void UnfreezeManager::PopulateList() {
    UnfreezeBodies.clear();
    for (UnfreezeOnCollision* body : gameObject()->GetComponentsInChildren<UnfreezeOnCollision>())
        UnfreezeBodies.emplace_back(body);
}

void UnfreezeManager::HideAllPhysicalObjects() {
    for (engine::Ref<UnfreezeOnCollision>& body : UnfreezeBodies)
        if (body) body->Hide();
}

void UnfreezeManager::ShowAllPhysicalObjects() {
    for (engine::Ref<UnfreezeOnCollision>& body : UnfreezeBodies)
        if (body) body->Show();
}

}  // namespace game
