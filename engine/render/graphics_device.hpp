#pragma once
// What a renderer backend does with pixels. The Renderer decides what to
// draw and in which order; a device only draws. NullDevice draws nothing and
// keeps the target state, so every decision above it runs headless.
#include <cstdint>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class Material;
class Mesh;
class OverlayBatch;
class RenderTexture;
class Texture;

// Per-camera values every lit shader reads.
struct CameraState {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 position;
    // Direction the light shines along, its colour × intensity; zero colour: unlit.
    Vector3 lightDirection{0, -1, 0};
    Color lightColor{0, 0, 0, 1};
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    bool fog = false;
    int fogMode = 0;  // FogMode
    Color fogColor;
    float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;
    // World to shadow-map clip space; used when shadows is set.
    bool shadows = false;
    float shadowStrength = 0.6f;
    Matrix4x4 shadowMatrix;
};

struct DeviceStats {
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
};

class GraphicsDevice {
public:
    virtual ~GraphicsDevice();

    // The device the Graphics statics and texture read-backs use.
    static GraphicsDevice* Current();
    static void SetCurrent(GraphicsDevice* device);

    virtual bool IsNull() const = 0;
    // The frame's screen size; the screen is an off-screen target of that size.
    // It starts black unless a camera is known to clear all of it first.
    virtual void BeginFrame(int width, int height, bool clearScreen) = 0;
    // Shows the screen target in the window.
    virtual void EndFrame() = 0;

    // nullptr colour is the screen; nullptr depth uses the colour target's own.
    virtual void SetRenderTarget(RenderTexture* colour, RenderTexture* depth) = 0;
    RenderTexture* activeColour() const { return colourTarget; }
    RenderTexture* activeDepth() const { return depthTarget; }
    // Size of the active colour target.
    int targetWidth() const;
    int targetHeight() const;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    // Clears the viewport's rectangle; depth clears the stencil too.
    virtual void Clear(bool colour, bool depth, Color value) = 0;

    virtual void SetCamera(const CameraState& camera) = 0;
    // Whether the next draws read the camera's shadow map: the renderer turns
    // it off for objects wholly outside the light's box, which it cannot shade.
    void SetShadowReceiver(bool receives) { shadowReceiver = receives; }
    virtual void Draw(const Mesh& mesh, const Material& material, const Matrix4x4& model) = 0;
    virtual void DrawInstanced(const Mesh& mesh, const Material& material,
                               const std::vector<Matrix4x4>& models) = 0;
    // Depth of shadow casters into the shadow map, seen through `lightViewProjection`.
    virtual void BeginShadowPass(const Matrix4x4& lightViewProjection) = 0;
    virtual void DrawShadowCasters(const Mesh& mesh, const std::vector<Matrix4x4>& models) = 0;
    virtual void EndShadowPass() = 0;
    // A full-target quad sampling `source` as "_MainTex" through the material.
    virtual void Blit(Texture* source, const Material& material) = 0;
    virtual void DrawOverlay(const OverlayBatch& batch) = 0;

    // GPU copies of meshes and textures that no longer exist.
    virtual void ReleaseResources(const std::vector<std::uint64_t>& /*ids*/) {}

    // Pixels of the active target, bottom row first.
    virtual bool ReadPixels(int x, int y, int width, int height, std::vector<Color32>& out) = 0;
    // The last finished screen image, bottom row first.
    virtual bool ReadScreen(int& width, int& height, std::vector<Color32>& out) = 0;

    DeviceStats stats;

protected:
    RenderTexture* colourTarget = nullptr;
    RenderTexture* depthTarget = nullptr;
    bool shadowReceiver = true;
    int screenWidth = 1280;
    int screenHeight = 720;
};

}  // namespace engine
