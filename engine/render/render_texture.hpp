#pragma once
// An off-screen target: RGBA8 colour and, when `depth` is 24, a 24-bit depth
// buffer with an 8-bit stencil buffer (16 gives depth only, 0 none).
#include "engine/render/texture.hpp"

namespace engine {

class RenderTexture : public Texture {
public:
    // Sizes are clamped to 1 ... MaxSide; a depth other than 0, 16 or 24 becomes 24.
    RenderTexture(int width, int height, int depth = 24);
    bool IsRenderTexture() const override { return true; }

    int depth() const { return depthBits; }
    bool hasStencil() const { return depthBits == 24; }

    static constexpr int MaxSide = 8192;

private:
    int depthBits;
};

}  // namespace engine
