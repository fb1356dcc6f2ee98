#pragma once
// The OpenGL 3.3 core device. The screen is the window's own framebuffer
// when it has the frame's size and a depth and stencil buffer (the game's
// window); otherwise (a window of another size, as in tests) an off-screen
// target of the frame's size with depth and stencil, copied to the window at
// the end of the frame. Screenshots read the frame until the window shows it.
#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/render/gl/gl_program.hpp"
#include "engine/render/gl/gl_resource_cache.hpp"
#include "engine/render/graphics_device.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/render_texture.hpp"

namespace engine {

class GlDevice : public GraphicsDevice {
public:
    // Null (logged) without a current OpenGL 3.3 context or when a built-in program fails.
    static std::unique_ptr<GlDevice> Create();
    ~GlDevice() override;

    bool IsNull() const override { return false; }
    void BeginFrame(int width, int height, bool clearScreen) override;
    void EndFrame() override;
    void SetRenderTarget(RenderTexture* colour, RenderTexture* depth) override;
    void SetViewport(int x, int y, int width, int height) override;
    void Clear(bool colour, bool depth, Color value) override;
    void SetCamera(const CameraState& camera) override;
    void Draw(const Mesh& mesh, const Material& material, const Matrix4x4& model) override;
    void DrawInstanced(const Mesh& mesh, const Material& material,
                       const std::vector<Matrix4x4>& models) override;
    void BeginShadowPass(const Matrix4x4& lightViewProjection) override;
    void DrawShadowCasters(const Mesh& mesh, const std::vector<Matrix4x4>& models) override;
    void EndShadowPass() override;
    void Blit(Texture* source, const Material& material) override;
    void DrawOverlay(const OverlayBatch& batch) override;
    void ReleaseResources(const std::vector<std::uint64_t>& ids) override { cache.Release(ids); }
    bool ReadPixels(int x, int y, int width, int height, std::vector<Color32>& out) override;
    bool ReadScreen(int& width, int& height, std::vector<Color32>& out) override;
    // Whether the last frame went straight into the window's framebuffer.
    bool drawsToWindow() const { return onWindow; }

private:
    GlDevice() = default;
    bool Init(std::string& error);
    // `sourceTexture`: a blit samples its source as "_MainTex" whatever the material holds.
    // Null when the program failed to build (logged once).
    GlProgram* ProgramFor(const Material& material, bool sourceTexture = false);
    GlProgram* Plain(ShaderProgram kind);
    void ApplyState(const Material& material);
    void BindMaterial(GlProgram& program, const Material& material, const Texture* mainOverride);
    void SetCameraUniforms(GlProgram& program);
    void SetModelConstant(const Matrix4x4& model);
    void BlitWithMeshProgram(Texture* source, const Material& material);
    void BindInstances(const std::vector<Matrix4x4>& models);
    void UnbindInstances();
    // Program, state, material and camera for a mesh draw, its vertex array bound; null: nothing to draw.
    const GlResourceCache::GpuMesh* PrepareMeshDraw(const Mesh& mesh, const Material& material);
    void BindTarget();
    // Whether the current window's framebuffer can be the screen of a frame of this size.
    bool WindowFits(int width, int height) const;

    GlResourceCache cache;
    // Per shader kind: the plain program, then variants, each built when first
    // drawn with (a program that failed stays null and is not tried again).
    std::array<std::unique_ptr<GlProgram>, 7> programs;
    std::array<bool, 7> programTried{};
    std::map<std::pair<int, int>, std::unique_ptr<GlProgram>> variants;
    std::unique_ptr<GlProgram> shadowProgram;
    bool shadowProgramTried = false;
    // The "UI" program without its texture, for overlay quads of one colour.
    std::unique_ptr<GlProgram> plainOverlayProgram;
    std::unique_ptr<RenderTexture> screen;  // null while the window is the screen
    bool windowHasDepthAndStencil = false;
    bool onWindow = false;
    std::unique_ptr<Mesh> screenQuad;
    bool screenDrawn = false;
    CameraState camera;
    std::uint64_t cameraSerial = 1;
    GLuint emptyVao = 0;
    GLuint overlayVao = 0;
    GLuint overlayBuffer = 0;
    GLuint shadowMap = 0;
    GLuint shadowFbo = 0;
    int shadowSize = 0;
    int viewport[4] = {0, 0, 1, 1};
};

}  // namespace engine
