/*
 * Smooths a vector by running the scalar SmoothDamp on each axis, so maxSpeed applies per axis,
 * not to the length.
 */
#include "engine/math/vector3.hpp"

namespace engine {

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    Vector3 out;
    for (int i = 0; i < 3; ++i) {
        out[i] = Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, maxSpeed, deltaTime);
    }
    return out;
}

}  // namespace engine
