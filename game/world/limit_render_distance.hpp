#pragma once
// Per-layer draw distances for the camera on the same object, set once at creation.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/render/camera.hpp"

namespace game {

struct LayerRenderLimitData {
    std::string LayerName;
    float RenderDistance = 200.0f;  // world units
};

class LimitRenderDistance : public engine::Component {
public:
    engine::Camera* SelfCamera = nullptr;
    std::vector<LayerRenderLimitData> RenderLimitData;

    void Awake() override;
};

}  // namespace game
