/*
 * Brings a requested size and depth into the supported values while a render texture is
 * constructed.
 */
#include "engine/render/render_texture.hpp"

#include <algorithm>
#include <string>

#include "engine/core/debug.hpp"

namespace engine {
namespace {

int ClampSide(int v) {
    // Logged per side: a request of 0 by 9000 gives two errors.
    if (v < 1 || v > RenderTexture::MaxSide) {
        Debug::LogError("RenderTexture size " + std::to_string(v) + " is out of range; clamped");
    }
    return std::clamp(v, 1, RenderTexture::MaxSide);
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : Texture(ClampSide(width), ClampSide(height)), depthBits(depth == 0 || depth == 16 ? depth : 24) {}

}  // namespace engine
