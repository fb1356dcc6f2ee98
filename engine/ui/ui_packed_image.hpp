#pragma once
// A picture that small bitmaps are packed into in shelves: the glyphs of
// every font share one (so all text draws from a single texture), and the
// sprite atlas is painted into another. It grows downwards when full; what
// is in it keeps its pixel place, and texture coordinates are taken from the
// current size when geometry is built.
#include "engine/ui/ui_image.hpp"

namespace engine {

struct UIAtlasRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class UIPackedImage {
public:
    explicit UIPackedImage(int width = 512, int height = 256, int maxHeight = 4096);

    // A free place for a w x h bitmap (with a pixel of padding); false when
    // even the largest page is full.
    bool Allocate(int w, int h, UIAtlasRect& out);
    UIImage& image() { return page; }
    const UIImage& image() const { return page; }

private:
    UIImage page;
    int maxHeight;
    int shelfX = 1;
    int shelfY = 1;
    int shelfHeight = 0;
};

}  // namespace engine
