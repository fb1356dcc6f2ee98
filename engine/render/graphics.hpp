#pragma once
// The graphics tier, and the immediate drawing calls the renderer implements
// (engine/render). They act on the running renderer's device; with none they
// log an error and do nothing.
#include <memory>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/matrix4x4.hpp"

namespace engine {

class CommandBuffer;
class Material;
class Mesh;
class RenderTexture;
class Texture;

class Graphics {
public:
    // 0 is the lowest tier and selects the low-end settings; the default is the highest.
    static constexpr int HighestTier = 2;
    static int activeTier() { return tier; }
    static void SetActiveTier(int t) { tier = t < 0 ? 0 : (t > HighestTier ? HighestTier : t); }

    // Draws `source` over the whole of `dest` (nullptr: the screen) through
    // `material` (nullptr: a plain copy). `pass` -1 runs every pass.
    static void Blit(Texture* source, RenderTexture* dest, Material* material = nullptr, int pass = -1);
    // The same into the active target, keeping its depth and stencil buffer.
    static void Blit(Texture* source, Material* material, int pass = -1);
    // nullptr is the screen.
    static void SetRenderTarget(RenderTexture* target);
    // The colour of one texture with the depth and stencil of another.
    static void SetRenderTarget(RenderTexture* colour, RenderTexture* depth);
    static void ClearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor);
    static void ExecuteCommandBuffer(const CommandBuffer& buffer);

    // Queued for every camera that renders this frame; drawn in one
    // instanced call per camera. The object layer decides which cameras.
    static void DrawMeshInstanced(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                  std::vector<Matrix4x4> matrices, int layer = 0);
    static void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                         std::shared_ptr<Material> material, int layer = 0);

private:
    static inline int tier = HighestTier;
};

}  // namespace engine
