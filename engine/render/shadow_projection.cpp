/*
 * Fits an orthographic light box around a sphere that encloses the camera's view out to the shadow
 * distance. The centre is snapped to whole texels in light space before the view and projection
 * are built from it.
 */
#include "engine/render/shadow_projection.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.hpp"

namespace engine {

Matrix4x4 ShadowProjection::Fit(const Camera& camera, Vector3 lightDirection, float distance) {
    // The inner max keeps the upper bound from falling below 1, which std::clamp requires.
    float reach = std::clamp(distance, 1.0f, std::max(1.0f, camera.farClipPlane));
    // A sphere around the view slice: centre halfway along, radius to its far corners.
    float halfHeight = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad) * reach;
    float halfWidth = halfHeight * camera.aspect();
    Vector3 eye = camera.transform()->position();
    Vector3 centre = eye + camera.transform()->forward() * (reach * 0.5f);
    float radius = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight + reach * reach * 0.25f);
    if (camera.orthographic)
        radius = std::max(radius, camera.orthographicSize * std::max(1.0f, camera.aspect()) * 1.5f);

    Vector3 dir = lightDirection.sqrMagnitude() > 1e-8f ? lightDirection.normalized() : Vector3::down();
    // A nearly vertical light would be parallel to the up vector and leave the rotation undefined.
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    Quaternion look = Quaternion::LookRotation(dir, up);
    // Texel-sized steps keep the shadow edges from crawling as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(MapSize);
    Vector3 local = Quaternion::Inverse(look) * centre;
    // With radius 51.2 a texel is 0.1, so 3.47 snaps to 3.4.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = look * local;
    Vector3 from = centre - dir * (radius * 3.0f);
    Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(from, look, Vector3::one()).inverse();
    // The sphere lies 2 to 4 radii from the light's position, inside this depth range.
    return Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.1f, radius * 6.0f) * view;
}

}  // namespace engine
