#pragma once
// The light's view-projection for simple directional shadows: an
// orthographic box around the part of the camera's view within reach.
#include "engine/math/matrix4x4.hpp"

namespace engine {

class Camera;

class ShadowProjection {
public:
    // Texels a side of the shadow map. The box moves in whole texels of it,
    // so shadow edges do not crawl as the camera moves.
    static constexpr int MapSize = 1024;

    static Matrix4x4 Fit(const Camera& camera, Vector3 lightDirection, float distance);
};

}  // namespace engine
