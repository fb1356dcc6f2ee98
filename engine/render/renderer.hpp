#pragma once
// The engine module that draws a scene every frame: every enabled camera in
// depth order, its command buffers and image effects, then the 2D overlays.
// It also works out which MeshRenderers any camera sees and tells their
// objects when that changes. The pixels come from a GraphicsDevice:
// OpenGLRenderer draws with OpenGL 3.3, NullRenderer draws nothing but makes
// every other decision the same way.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine_module.hpp"
#include "engine/core/object.hpp"
#include "engine/math/geometry.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/render/frame_time_overlay.hpp"
#include "engine/render/graphics_device.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/overlay_batch.hpp"

namespace engine {

class Camera;
class Frustum;
class CommandBuffer;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class RenderTexture;
class Texture;

struct RenderStats {
    int cameras = 0;
    int visibleRenderers = 0;
    DeviceStats device;
};

class Renderer : public EngineModule {
public:
    explicit Renderer(std::unique_ptr<GraphicsDevice> device);
    ~Renderer() override;

    void Render(Scene& scene) override;
    void Shutdown() override;

    // The drawable size in pixels; Screen::width and height follow it.
    void SetViewportSize(int width, int height);
    int viewportWidth() const { return width; }
    int viewportHeight() const { return height; }
    // Writes the last drawn frame as PNG. False (logged) headless or on a write error.
    bool SaveScreenshot(const std::string& path);
    // Frame-time bars over the frame (the app toggles it on F3).
    bool showFrameTimes = false;

    bool isHeadless() const { return device->IsNull(); }
    const RenderStats& lastFrameStats() const { return stats; }
    // What the overlays drew last frame (the UI toolkit's tests read it),
    // flattened when the device draws pixels.
    const OverlayBatch& lastOverlay() const { return overlay; }
    long long framesRendered() const { return frame; }

    // The renderer the Graphics statics use: the last one made that still lives.
    static Renderer* Current();

    // Graphics statics, on this renderer.
    void Blit(Texture* source, RenderTexture* dest, Material* material, int pass);
    void BlitToActive(Texture* source, Material* material, int pass);
    void SetRenderTarget(RenderTexture* colour, RenderTexture* depth);
    void ClearRenderTarget(bool clearDepth, bool clearColor, Color colour);
    void ExecuteCommandBuffer(const CommandBuffer& buffer);
    void QueueInstanced(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                        std::vector<Matrix4x4> matrices, int layer);

protected:
    GraphicsDevice& graphics() { return *device; }

private:
    struct Queued {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        std::vector<Matrix4x4> matrices;
        int layer;
    };
    struct DrawItem {
        const Mesh* mesh;
        const Material* material;
        Matrix4x4 model;
        int queue;
        float distance;
        Bounds bounds;  // world space
    };

    static bool FirstScreenCameraClearsItAll(const std::vector<Camera*>& cameras);
    void RenderCamera(Camera& camera);
    // Opaque shadow casters, one list of models per mesh.
    using Casters = std::map<const Mesh*, std::vector<Matrix4x4>>;
    // What the camera sees, and the shadow casters in the light's box when one is given.
    void Cull(Camera& camera, const Matrix4x4* lightViewProjection, std::vector<DrawItem>& items,
              Casters& casters);
    void DrawShadows(Camera& camera, const Light& light, const Matrix4x4& lightViewProjection,
                     const Casters& casters, CameraState& state);
    // `lightBox`: the shadow map's volume, when the camera has one.
    void DrawItems(std::vector<DrawItem>& items, bool transparent, const Frustum* lightBox = nullptr);
    void RunBuffers(Camera& camera, int event, RenderTexture* cameraTarget);
    void RunBuffer(const CommandBuffer& buffer, RenderTexture* cameraTarget);
    void RunImageEffects(Camera& camera, RenderTexture* source);
    void UpdateVisibility(Scene& scene);
    void FitViewport(RenderTexture* target);
    RenderTexture* Temporary(int w, int h);
    const Material& BlitMaterial(Material* material);

    std::unique_ptr<GraphicsDevice> device;
    int width = 1280;
    int height = 720;
    long long frame = 0;
    Scene* renderingScene = nullptr;
    std::vector<Queued> queued;
    struct Temp {
        std::shared_ptr<RenderTexture> texture;
        bool inUse;
        bool usedThisFrame;
    };
    std::vector<Temp> temporaries;
    std::shared_ptr<Material> copyMaterial;
    // Shadow casters up to this many vertices are drawn together, from shadowBatch.
    static constexpr std::size_t kBatchedCasterVertices = 1024;
    Mesh shadowBatch;
    RenderStats stats;
    // Visibility: renderers seen so far this frame, and those shown after the last.
    std::vector<Ref<MeshRenderer>> seenThisFrame;
    std::vector<Ref<MeshRenderer>> shown;
    std::vector<MeshRenderer*> seenScratch;
    std::vector<MeshRenderer*> castScratch;
    std::vector<Ref<MeshRenderer>> visibilityChanged;
    std::vector<Ref<MeshRenderer>> visibilityKept;
    std::vector<DrawItem> cameraItems;
    Casters cameraCasters;
    OverlayBatch overlay{1280, 720};
    FrameTimeOverlay frameTimes;
    std::chrono::steady_clock::time_point lastFrameStart{};
};

class NullRenderer : public Renderer {
public:
    NullRenderer();
};

class OpenGLRenderer : public Renderer {
public:
    // Needs a current OpenGL 3.3 core context. Use CreateRenderer, which
    // falls back to the null renderer when the context cannot be used.
    explicit OpenGLRenderer(std::unique_ptr<GraphicsDevice> glDevice);
};

// Call after making the window's OpenGL context current (headless: no context needed).
std::unique_ptr<Renderer> CreateRenderer(bool headless);

}  // namespace engine
