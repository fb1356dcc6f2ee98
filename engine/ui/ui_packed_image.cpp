/*
 * Packs bitmaps into a texture page on shelves, filled left to right and stacked upwards. Allocate
 * reserves a place and may replace the page with a taller one through Grow; the caller then writes
 * the pixels and applies them.
 */
#include "engine/ui/ui_packed_image.hpp"

#include <algorithm>

namespace engine {
namespace {

std::shared_ptr<Texture2D> ClearTexture(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->SetPixels32(
        std::vector<Color32>(static_cast<std::size_t>(t->width()) * t->height(), Color32{0, 0, 0, 0}));
    t->Apply();
    return t;
}

}  // namespace

UIPackedImage::UIPackedImage(int width, int height, int maxH)
    : page(ClearTexture(width, height)), maxHeight(std::min(maxH, Texture2D::MaxImageSide)) {}

void UIPackedImage::SetPixel(int x, int y, Color32 c) {
    page->SetPixel(x, y, c.ToColor());
}

Color32 UIPackedImage::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return Color32{0, 0, 0, 0};
    return page->GetPixels32()[static_cast<std::size_t>(y) * width() + x];
}

// The width must stay the same: pixels are stored row by row, so an old pixel's index y * width +
// x still fits the taller page.
void UIPackedImage::Grow() {
    auto bigger = ClearTexture(width(), height() * 2);
    std::vector<Color32> pixels = bigger->GetPixels32();
    // Rows count from the bottom, so the old picture is the lower half.
    std::copy(page->GetPixels32().begin(), page->GetPixels32().end(), pixels.begin());
    bigger->SetPixels32(std::move(pixels));
    bigger->Apply();
    outgrown.push_back(page);
    page = bigger;
}

bool UIPackedImage::Allocate(int w, int h, UIAtlasRect& out) {
    if (w + 2 > width()) return false;
    // The next shelf starts one pixel above the tallest bitmap of this one.
    if (shelfX + w + 1 > width()) {
        shelfY += shelfHeight + 1;
        shelfX = 1;
        shelfHeight = 0;
    }
    // One doubling may not be enough for a tall bitmap, hence the loop.
    while (shelfY + h + 1 > height()) {
        if (height() * 2 > maxHeight) return false;
        Grow();
    }
    out = UIAtlasRect{shelfX, shelfY, w, h};
    shelfX += w + 1;
    shelfHeight = std::max(shelfHeight, h);
    return true;
}

}  // namespace engine
