#pragma once
// The scene's bound actions for the props: when a level starts (the camera
// turns to its in-game mode) every prop manager collects its props and shows
// them; back in the menu they hide again.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/world/unfreeze_manager.hpp"

namespace content {

class PropsOnLevelStart : public engine::Component {
public:
    std::vector<engine::Ref<game::UnfreezeManager>> Managers;

    void Update() override;

private:
    bool inLevel = false;
};

}  // namespace content
