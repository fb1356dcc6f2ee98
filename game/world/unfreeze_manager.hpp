#pragma once
// Holds every frozen prop below it in the scene and hides or shows them all
// at once (from the scene's bound actions, e.g. when a level starts).
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/world/unfreeze_on_collision.hpp"

namespace game {

class UnfreezeManager : public engine::Component {
public:
    static UnfreezeManager* Instance;

    std::vector<engine::Ref<UnfreezeOnCollision>> UnfreezeBodies;

    // Every UnfreezeOnCollision on this object and its active descendants.
    void PopulateList();
    void HideAllPhysicalObjects();
    void ShowAllPhysicalObjects();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
