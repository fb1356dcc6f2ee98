/*
 * Finds the cameras that should draw and converts between world, viewport and screen space for
 * each. A camera registers itself on construction and leaves the registry on destruction, so the
 * static lookups need no list of their own. The conversions rest on two matrices: the transform
 * gives the view, and the projection takes its aspect from pixelRect(), hence from the current
 * target's size. Nothing is cached, so a change to a field, the target or the screen size shows in
 * the next call. Command buffers are only stored here, as pairs of event and buffer in the order
 * they were added.
 */
#include "engine/render/camera.hpp"

#include <algorithm>

#include "engine/core/scene.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/command_buffer.hpp"
#include "engine/render/instance_registry.hpp"
#include "engine/render/render_texture.hpp"

namespace engine {

Camera::Camera() {
    InstanceRegistry<Camera>::Add(this);
}

Camera::~Camera() {
    InstanceRegistry<Camera>::Remove(this);
}

std::vector<Camera*> Camera::allCameras() {
    return CamerasIn(Scene::Active());
}

std::vector<Camera*> Camera::CamerasIn(const Scene* active) {
    std::vector<Camera*> out;
    for (Camera* c : InstanceRegistry<Camera>::All()) {
        if (c->IsDestroyed() || !c->gameObject() || c->gameObject()->scene() != active ||
            !c->isActiveAndEnabled())
            continue;
        out.push_back(c);
    }
    // Stable, so cameras of equal depth keep the registry's order instead of swapping places.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// Takes the first match in registry order and ignores depth. The result is nullptr when no camera
// qualifies, so callers must check it.
Camera* Camera::main() {
    Scene* active = Scene::Active();
    for (Camera* c : InstanceRegistry<Camera>::All()) {
        if (c->IsDestroyed() || !c->gameObject() || c->gameObject()->scene() != active) continue;
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

int Camera::targetWidth() const {
    return targetTexture ? targetTexture->width() : std::max(1, Screen::width);
}
int Camera::targetHeight() const {
    return targetTexture ? targetTexture->height() : std::max(1, Screen::height);
}

// Clamps the edges rather than the size, so a rect hanging over the target is cut off, not
// shifted: x 0.5 with width 1 on an 800 pixel target gives x 400 and width 400. The minimum of one
// pixel keeps aspect() and the screen conversions from dividing by zero.
Rect Camera::pixelRect() const {
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(1.0f, (x1 - x0) * w), std::max(1.0f, (y1 - y0) * h)};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.width / r.height;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The world is left-handed with +Z forward; view space is OpenGL's, looking down -Z.
    return Matrix4x4::Scale({1, 1, -1}) * transform()->worldToLocalMatrix();
}

Matrix4x4 Camera::projectionMatrix() const {
    // Perspective needs a near distance above zero, and both projections need far beyond near.
    // Near 0 and far 0 become 0.0001 and 0.0011.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // The size is half the height, so size 5 at aspect 2 spans -10 to 10 across and -5 to 5
        // up.
        float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), n, f);
}

// The returned z is the distance along the camera's forward axis, negated because view space looks
// down -Z. A point behind the camera still gets x and y, so callers must check that z is positive
// before using them.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
    float w = clip.w != 0.0f ? clip.w : 1e-6f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // The point under the viewport point at distance z from the camera's plane.
    Ray ray = ViewportPointToRay(viewport);
    Vector3 fwd = transform()->forward();
    // The ray runs at an angle to the forward axis, so the depth still to cover is divided by the
    // direction's forward part. With the origin 0.3 in front of the camera, z 10 and a forward
    // part of 0.8, the point lies (10 - 0.3) / 0.8 = 12.125 along the ray.
    float along = std::max(Vector3::Dot(ray.direction, fwd), 1e-6f);
    float start = Vector3::Dot(ray.origin - transform()->position(), fwd);
    return ray.GetPoint((viewport.z - start) / along);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Rect r = pixelRect();
    return ViewportToWorldPoint({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z});
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // Unprojects the same x and y on the near (-1) and far (1) clip planes and joins them. This
    // serves perspective and orthographic cameras alike, and the ray starts on the near plane, not
    // at the camera's position.
    Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
    float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
    Vector3 nearPoint = inv.MultiplyPoint({x, y, -1.0f});
    Vector3 farPoint = inv.MultiplyPoint({x, y, 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Rect r = pixelRect();
    return ViewportPointToRay({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, 0.0f});
}

void Camera::AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer) {
    if (buffer) buffers.emplace_back(event, std::move(buffer));
}

// Removes every entry with this event and buffer, so a buffer added twice goes in one call, while
// its entries under other events stay.
void Camera::RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer) {
    buffers.erase(std::remove_if(buffers.begin(), buffers.end(),
                                 [&](const auto& e) { return e.first == event && e.second == buffer; }),
                  buffers.end());
}

std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent event) const {
    std::vector<std::shared_ptr<CommandBuffer>> out;
    for (const auto& e : buffers) {
        if (e.first == event) out.push_back(e.second);
    }
    return out;
}

// With the far plane at 1000, a layer value of 200 gives 200, while 0 and 5000 both give 1000.
// Layers outside 0 to 31 have no entry in the array and get the far plane.
float Camera::CullDistance(int layer) const {
    if (layer < 0 || layer >= 32) return farClipPlane;
    float d = layerCullDistances[static_cast<std::size_t>(layer)];
    return d > 0.0f ? std::min(d, farClipPlane) : farClipPlane;
}

}  // namespace engine
