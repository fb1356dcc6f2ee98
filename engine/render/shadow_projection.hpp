#pragma once
// The light's view-projection for simple directional shadows: an
// orthographic box around the part of the camera's view within reach.
#include "engine/math/matrix4x4.hpp"

namespace engine {

class Camera;

class ShadowProjection {
public:
    static Matrix4x4 Fit(const Camera& camera, Vector3 lightDirection, float distance);
};

}  // namespace engine
