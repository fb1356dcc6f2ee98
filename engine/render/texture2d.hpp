#pragma once
// A CPU-side RGBA8 image that the renderer uploads when it changes. Row 0 is
// the bottom row, as the game's engine numbers pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"
#include "engine/render/texture.hpp"

namespace engine {

class Texture2D : public Texture {
public:
    // Starts opaque white. Sizes are clamped to 1 ... MaxImageSide.
    Texture2D(int width, int height);

    const std::vector<Color32>& GetPixels32() const { return pixels; }
    // Refused (with a logged error) unless it holds width × height pixels.
    bool SetPixels32(std::vector<Color32> colours);
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color colour);
    // Sends the changed pixels to the GPU at the next draw.
    void Apply() { Touch(); }

    // Decodes PNG or JPEG bytes, replacing size and pixels. Outside data: bounded
    // sizes, errors logged, the texture is left unchanged on failure.
    bool LoadImage(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Copies pixels from the active render target (see Graphics::SetRenderTarget).
    bool ReadPixels(Rect source, int destX, int destY);

    static constexpr int MaxImageSide = 4096;
    static constexpr std::size_t MaxImageBytes = 32u << 20;

    // A shared 1×1 white texture (what an unset texture property samples).
    static std::shared_ptr<Texture2D> whiteTexture();

private:
    std::vector<Color32> pixels;
};

}  // namespace engine
