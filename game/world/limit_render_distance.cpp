/*
 * Translates the configured layer names into a table of 32 cull distances and hands it to the
 * camera in one go, so any distances set there before are replaced as a whole.
 */
#include "game/world/limit_render_distance.hpp"

#include <array>

#include "engine/core/debug.hpp"
#include "engine/core/layer_mask.hpp"

namespace game {

using namespace engine;

void LimitRenderDistance::Awake() {
    SelfCamera = GetComponent<Camera>();
    if (!SelfCamera) {
        Debug::LogError("LimitRenderDistance was not attached to a camera!");
        return;
    }
    // 0 leaves a layer at the camera's far plane.
    std::array<float, 32> distances{};
    for (const LayerRenderLimitData& entry : RenderLimitData) {
        int layer = LayerMask::NameToLayer(entry.LayerName);
        // An unknown name costs only its own entry. If a layer is listed twice, the later distance
        // wins.
        if (layer < 0) {
            Debug::LogError("LimitRenderDistance on '" + name() + "': no layer is named '" + entry.LayerName +
                            "'");
            continue;
        }
        distances[std::size_t(layer)] = entry.RenderDistance;
    }
    SelfCamera->layerCullDistances = distances;
}

}  // namespace game
