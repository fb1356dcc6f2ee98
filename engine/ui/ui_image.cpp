/*
 * Keeps an RGBA8 picture in one flat byte array, row after row, and counts its changes.
 */
#include "engine/ui/ui_image.hpp"

#include <algorithm>

namespace engine {

UIImage::UIImage(int width, int height)
    : w(std::max(0, width)), h(std::max(0, height)), data(static_cast<std::size_t>(w) * h * 4, 0) {}

Color32 UIImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return Color32{0, 0, 0, 0};
    // Four bytes per pixel: in a picture 4 wide, pixel (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
    const std::uint8_t* p = &data[(static_cast<std::size_t>(y) * w + x) * 4];
    return Color32{p[0], p[1], p[2], p[3]};
}

void UIImage::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &data[(static_cast<std::size_t>(y) * w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    ++changeCount;
}

void UIImage::Resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    std::vector<std::uint8_t> next(static_cast<std::size_t>(width) * height * 4, 0);
    int copyW = std::min(w, width);
    int copyH = std::min(h, height);
    // Rows are copied one by one because their length in the array changes with the width. Added
    // pixels stay transparent black, and whatever lies outside a smaller size is cut off.
    for (int y = 0; y < copyH; ++y) {
        std::copy_n(&data[static_cast<std::size_t>(y) * w * 4], static_cast<std::size_t>(copyW) * 4,
                    &next[static_cast<std::size_t>(y) * width * 4]);
    }
    data = std::move(next);
    w = width;
    h = height;
    ++changeCount;
}

}  // namespace engine
