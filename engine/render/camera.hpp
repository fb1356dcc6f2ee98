#pragma once
// A view of the scene. Cameras draw in `depth` order (ties in creation
// order) into their targetTexture, or the screen when it has none.
// Screen points are pixels from the bottom-left corner of the camera's
// target, with z the distance in front of the camera; viewport points run 0 ... 1.
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"
#include "engine/math/matrix4x4.hpp"

namespace engine {

class CommandBuffer;
class RenderTexture;
class Scene;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Points in a camera's frame where command buffers run.
enum class CameraEvent {
    BeforeForwardOpaque,
    AfterForwardOpaque,
    BeforeImageEffects,
    AfterImageEffects,
    AfterEverything
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Per layer: objects farther than this are not drawn; 0 means the far plane.
    std::array<float, 32> layerCullDistances{};
    // Distances measured from the camera's position instead of its plane.
    bool layerCullSpherical = false;
    int cullingMask = LayerMask::Everything;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    float depth = 0.0f;
    std::shared_ptr<RenderTexture> targetTexture;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height
    Rect rect{0, 0, 1, 1};          // part of the target, 0 ... 1

    // The first enabled camera tagged "MainCamera" in the active scene.
    static Camera* main();
    // Enabled cameras on active objects of the active scene, in drawing order.
    static std::vector<Camera*> allCameras();
    // The same for any scene.
    static std::vector<Camera*> CamerasIn(const Scene* scene);

    // Size of the target: the target texture, else the screen.
    int targetWidth() const;
    int targetHeight() const;
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    // World to view space (view space looks down -Z, as OpenGL expects).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    void AddCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
    void RemoveCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer);
    void RemoveAllCommandBuffers() { buffers.clear(); }
    std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent event) const;
    int commandBufferCount() const { return static_cast<int>(buffers.size()); }

    // Effective cull distance of a layer (the far plane where none is set).
    float CullDistance(int layer) const;

private:
    std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>> buffers;
};

}  // namespace engine
