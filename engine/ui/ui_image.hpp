#pragma once
// An RGBA8 picture kept on the CPU: the sprite atlas and the glyph pages are
// drawn into these, and the renderer uploads them when their version moves.
#include <cstdint>
#include <vector>

#include "engine/math/color.hpp"

namespace engine {

class UIImage {
public:
    UIImage() = default;
    UIImage(int width, int height);

    int width() const { return w; }
    int height() const { return h; }
    // Row 0 is the bottom of the picture (texture v = 0), as the renderer samples it.
    // Bumped on every change, so a renderer knows when to upload again.
    std::uint64_t version() const { return changeCount; }

    const std::vector<std::uint8_t>& pixels() const { return data; }
    Color32 GetPixel(int x, int y) const;
    // Out-of-range writes are ignored.
    void SetPixel(int x, int y, Color32 c);
    // Grows the picture downwards; existing pixels keep their coordinates.
    void Resize(int width, int height);
    void Touch() { ++changeCount; }

private:
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> data;
    std::uint64_t changeCount = 1;
};

}  // namespace engine
