#pragma once
// On a scenery chunk's detail object: its small pieces at full detail while
// the main camera is within `Distance` of the chunk, cheaper stand-ins (or
// nothing) beyond, where the difference is a pixel or two.
#include <memory>

#include "engine/core/component.hpp"
#include "engine/math/geometry.hpp"
#include "engine/render/mesh.hpp"

namespace content {

class ChunkDetail : public engine::Component {
public:
    std::shared_ptr<engine::Mesh> Near;
    std::shared_ptr<engine::Mesh> Far;  // null: nothing beyond the distance
    float Distance = 200.0f;

    bool ShowsNear() const { return near; }
    void LateUpdate() override;

private:
    bool near = true;
};

}  // namespace content
