#pragma once
// Named sprites in one picture. Borders (in atlas pixels) mark the edges a
// sliced sprite keeps unstretched.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_packed_image.hpp"

namespace engine {

struct UISpriteData {
    std::string name;
    UIAtlasRect rect;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // The texels inside `rect` that are not wholly clear (UIAtlas::MeasureVisible);
    // empty until measured, which means all of `rect`.
    UIAtlasRect visible;
    // A middle part whose texels are all opaque (a disc's inner square), when
    // it is at least a quarter of the visible part; a simple sprite draws it
    // as a quad of its own, which the overlay then draws without the texture.
    UIAtlasRect solid;
    bool hasBorder() const { return borderLeft || borderBottom || borderRight || borderTop; }
    const UIAtlasRect& visibleRect() const { return visible.width > 0 ? visible : rect; }
};

class UIAtlas {
public:
    explicit UIAtlas(int width = 256, int height = 256) : packed(width, height, 2048) {}

    // Reserves room for a sprite; null when the atlas cannot grow further or
    // the name is taken.
    UISpriteData* Add(const std::string& name, int width, int height);
    const UISpriteData* GetSprite(std::string_view name) const;
    // Finds the sprite's visible texels once its pixels are written, so a
    // simple sprite draws only the part that shows; and its solid middle.
    void MeasureVisible(UISpriteData& sprite) const;
    std::vector<std::string> GetSpriteNames() const;

    UIPackedImage& pixels() { return packed; }
    const UIPackedImage& pixels() const { return packed; }
    const Texture2D& texture() const { return packed.texture(); }

    // The engine's built-in atlas, painted on first use (see UIAtlasPainter).
    static std::shared_ptr<UIAtlas> Default();

private:
    UIPackedImage packed;
    std::deque<UISpriteData> sprites;  // deque: Add hands out stable pointers
};

}  // namespace engine
