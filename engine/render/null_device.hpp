#pragma once
// A device without pixels: it keeps the bound targets and counts the draws
// it is given, so everything above it behaves as with a real one.
#include "engine/render/graphics_device.hpp"

namespace engine {

class NullDevice : public GraphicsDevice {
public:
    bool IsNull() const override { return true; }
    void BeginFrame(int width, int height, bool clearScreen) override;
    void EndFrame() override {}
    void SetRenderTarget(RenderTexture* colour, RenderTexture* depth) override;
    void SetViewport(int, int, int, int) override {}
    void Clear(bool, bool, Color) override {}
    void SetCamera(const CameraState&) override {}
    void Draw(const Mesh& mesh, const Material& material, const Matrix4x4& model) override;
    void DrawInstanced(const Mesh& mesh, const Material& material,
                       const std::vector<Matrix4x4>& models) override;
    void BeginShadowPass(const Matrix4x4&) override {}
    void DrawShadowCasters(const Mesh&, const std::vector<Matrix4x4>&) override { ++stats.drawCalls; }
    void EndShadowPass() override {}
    void Blit(Texture*, const Material&) override { ++stats.drawCalls; }
    void DrawOverlay(const OverlayBatch&) override {}
    bool ReadPixels(int, int, int, int, std::vector<Color32>&) override;
    bool ReadScreen(int&, int&, std::vector<Color32>&) override { return false; }
};

}  // namespace engine
