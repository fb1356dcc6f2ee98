#pragma once
// Widens the bounds of its object's mesh to a tall box (10 x world scale
// across, 4800 high) so culling never drops it while any of it could show.
// The mesh is shared: every object drawing it gets the new bounds.
#include "engine/core/component.hpp"

namespace game {

class MeshBounds : public engine::Component {
public:
    void Start() override;
};

}  // namespace game
