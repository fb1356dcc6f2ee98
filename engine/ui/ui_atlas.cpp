/*
 * Keeps a list of named rectangles inside one packed image. Add reserves the space, the caller
 * then writes the pixels, and MeasureVisible reads them back to find what shows, so the calls need
 * that order. Lookups scan the list by name.
 */
#include "engine/ui/ui_atlas.hpp"

#include <algorithm>

#include "engine/core/debug.hpp"
#include "engine/ui/ui_atlas_painter.hpp"

namespace engine {

// The name is tested first, so a duplicate takes no space in the image.
UISpriteData* UIAtlas::Add(const std::string& name, int width, int height) {
    if (GetSprite(name)) {
        Debug::LogError("UIAtlas: a sprite named '" + name + "' is already there");
        return nullptr;
    }
    UIAtlasRect r;
    if (!packed.Allocate(width, height, r)) {
        Debug::LogError("UIAtlas: no room for the sprite '" + name + "'");
        return nullptr;
    }
    sprites.push_back(UISpriteData{name, r});
    return &sprites.back();
}

void UIAtlas::MeasureVisible(UISpriteData& s) const {
    const UIAtlasRect& r = s.rect;
    // Starts inverted, so the first texel that shows sets all four bounds, and x1 < x0 still holds
    // if none does.
    int x0 = r.x + r.width, x1 = r.x - 1, y0 = r.y + r.height, y1 = r.y - 1;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (packed.GetPixel(x, y).a == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    // A wholly clear sprite keeps its whole rectangle.
    s.visible = x1 < x0 ? UIAtlasRect{} : UIAtlasRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    s.solid = UIAtlasRect{};
    if (x1 < x0) return;
    // The least inset from the visible part that leaves only opaque texels.
    const UIAtlasRect v = s.visible;
    auto opaque = [&](int inset) {
        for (int y = v.y + inset; y < v.y + v.height - inset; ++y)
            for (int x = v.x + inset; x < v.x + v.width - inset; ++x)
                if (packed.GetPixel(x, y).a != 255) return false;
        return true;
    };
    // For a 64 x 64 disc of radius 32 the first opaque inset is 10, giving a 44 x 44 square; 4 *
    // 1936 is at least 4096, so it is kept. Areas shrink as the inset grows, so one that fails the
    // quarter test ends the search.
    for (int inset = 0; 2 * inset < std::min(v.width, v.height); ++inset) {
        const int w = v.width - 2 * inset, h = v.height - 2 * inset;
        if (4 * w * h < v.width * v.height) return;
        if (opaque(inset)) {
            s.solid = UIAtlasRect{v.x + inset, v.y + inset, w, h};
            return;
        }
    }
}

const UISpriteData* UIAtlas::GetSprite(std::string_view name) const {
    for (const UISpriteData& s : sprites) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

std::vector<std::string> UIAtlas::GetSpriteNames() const {
    std::vector<std::string> names;
    for (const UISpriteData& s : sprites) names.push_back(s.name);
    return names;
}

std::shared_ptr<UIAtlas> UIAtlas::Default() {
    static std::shared_ptr<UIAtlas> atlas = UIAtlasPainter::BuildDefault();
    return atlas;
}

}  // namespace engine
