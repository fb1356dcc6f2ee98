#pragma once
// A texture that small bitmaps are packed into in shelves: the glyphs of
// every font share one (so all text draws from a single texture), and the
// sprite atlas is painted into another. When full it moves to a texture
// twice as high; what is in it keeps its pixel place, and texture
// coordinates are taken from the current size when geometry is built.
#include <memory>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/render/texture2d.hpp"

namespace engine {

struct UIAtlasRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class UIPackedImage {
public:
    explicit UIPackedImage(int width = 512, int height = 256, int maxHeight = 4096);

    // A free place for a w x h bitmap (with a pixel of padding); false when
    // even the largest texture is full.
    bool Allocate(int w, int h, UIAtlasRect& out);
    // Writes a pixel; call Apply once a bitmap is complete.
    void SetPixel(int x, int y, Color32 c);
    Color32 GetPixel(int x, int y) const;
    void Apply() { page->Apply(); }

    Texture2D& texture() { return *page; }
    const Texture2D& texture() const { return *page; }
    int width() const { return page->width(); }
    int height() const { return page->height(); }

private:
    void Grow();

    std::shared_ptr<Texture2D> page;
    // Textures outgrown: kept, since quads drawn this frame may still point at them.
    std::vector<std::shared_ptr<Texture2D>> outgrown;
    int maxHeight;
    int shelfX = 1;
    int shelfY = 1;
    int shelfHeight = 0;
};

}  // namespace engine
