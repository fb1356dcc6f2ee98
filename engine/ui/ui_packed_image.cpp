#include "engine/ui/ui_packed_image.hpp"

#include <algorithm>

namespace engine {

UIPackedImage::UIPackedImage(int width, int height, int maxH) : page(width, height), maxHeight(maxH) {}

bool UIPackedImage::Allocate(int w, int h, UIAtlasRect& out) {
    if (w + 2 > page.width()) return false;
    if (shelfX + w + 1 > page.width()) {
        shelfY += shelfHeight + 1;
        shelfX = 1;
        shelfHeight = 0;
    }
    while (shelfY + h + 1 > page.height()) {
        if (page.height() * 2 > maxHeight) return false;
        page.Resize(page.width(), page.height() * 2);
    }
    out = UIAtlasRect{shelfX, shelfY, w, h};
    shelfX += w + 1;
    shelfHeight = std::max(shelfHeight, h);
    return true;
}

}  // namespace engine
