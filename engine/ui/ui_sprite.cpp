/*
 * Draws one atlas sprite over a widget, whole or in nine slices. Setters only record the change
 * and mark the geometry; the name is resolved when GetSprite is next called, and the result, even
 * a miss, is kept until the name or atlas changes. Fill then turns the sprite's pixel rectangles
 * into texture coordinates and matching quads.
 */
#include "engine/ui/ui_sprite.hpp"

#include <algorithm>

#include "engine/core/debug.hpp"

namespace engine {

void UISprite::SetSpriteName(const std::string& value) {
    if (value == name && looked) return;
    name = value;
    looked = false;
    MarkGeometryChanged();
}

void UISprite::SetType(Type value) {
    if (value == spriteType) return;
    spriteType = value;
    MarkGeometryChanged();
}

void UISprite::SetBorderScale(float value) {
    if (value == borders) return;
    borders = value;
    MarkGeometryChanged();
}

std::shared_ptr<UIAtlas> UISprite::atlas() const {
    return spriteAtlas ? spriteAtlas : UIAtlas::Default();
}

void UISprite::SetAtlas(std::shared_ptr<UIAtlas> value) {
    spriteAtlas = std::move(value);
    // The cached sprite came from the former atlas, so it must be looked up again.
    looked = false;
    MarkGeometryChanged();
}

void UISprite::Lookup() {
    if (looked) return;
    // Set before the search so that a miss is remembered too; otherwise each GetSprite would
    // search and warn again.
    looked = true;
    sprite = name.empty() ? nullptr : atlas()->GetSprite(name);
    if (!sprite && !name.empty()) {
        Debug::LogWarning("UISprite on '" + gameObject()->name + "': no sprite named '" + name +
                          "' in the atlas");
    }
}

const UISpriteData* UISprite::GetSprite() const {
    // The cast lets a const caller fill the lookup cache.
    const_cast<UISprite*>(this)->Lookup();
    return sprite;
}

void UISprite::MakePixelPerfect() {
    if (const UISpriteData* s = GetSprite()) SetDimensions(s->rect.width, s->rect.height);
}

const Texture* UISprite::texture() const {
    return &atlas()->texture();
}

namespace {

// Three by three quads on the grid lines, empty cells left out.
void AddGrid(UIGeometry& out, const float (&xs)[4], const float (&ys)[4], const float (&us)[4],
             const float (&vs)[4], Color32 col) {
    for (int yi = 0; yi < 3; ++yi) {
        for (int xi = 0; xi < 3; ++xi) {
            // Cells collapse when a border is zero or the middle has been squeezed out.
            if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) continue;
            out.AddQuad({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi]},
                        {us[xi + 1], vs[yi + 1]}, col);
        }
    }
}

}  // namespace

// Simple sprites, and sliced ones without borders, are cut down to their visible part; the others
// go through the nine-slice code at the end. An unresolved sprite adds no geometry.
void UISprite::Fill(UIGeometry& out) {
    const UISpriteData* s = GetSprite();
    if (!s) return;
    const Texture2D& img = atlas()->texture();
    float iw = static_cast<float>(std::max(1, img.width())),
          ih = static_cast<float>(std::max(1, img.height()));
    // Corners 0 and 2 are opposite: the low and the high end of both axes.
    UICorners c = localCorners();
    Color32 col = drawColor();
    // Half a texel in keeps neighbours in the atlas from bleeding into the edges.
    float u0 = (s->rect.x + 0.5f) / iw, u1 = (s->rect.x + s->rect.width - 0.5f) / iw;
    float v0 = (s->rect.y + 0.5f) / ih, v1 = (s->rect.y + s->rect.height - 0.5f) / ih;
    if (spriteType == Type::Simple || !s->hasBorder()) {
        // Only the part that shows: a rasteriser pays for every pixel of a
        // quad, clear or not. A linear lookup reads a visible texel from half
        // a texel outside it; the texture coordinates keep their places.
        const UIAtlasRect& shown = s->visibleRect();
        float x0 = c[0].x, x1 = c[2].x, y0 = c[0].y, y1 = c[2].y;
        // Clips the texture range to lo..hi and moves the positions in proportion, so the picture
        // doesn't shift: 0..1 over 0..100 clipped to 0.25..0.75 leaves 25..75. A range without
        // length, as for a sprite one texel wide, is left as it is, which also avoids dividing by
        // zero.
        auto trim = [](float& t0, float& t1, float& p0, float& p1, float lo, float hi) {
            if (t1 <= t0) return;
            const float n0 = std::max(t0, lo), n1 = std::min(t1, hi);
            const float scale = (p1 - p0) / (t1 - t0);
            const float q0 = p0 + (n0 - t0) * scale, q1 = p0 + (n1 - t0) * scale;
            t0 = n0, t1 = n1, p0 = q0, p1 = q1;
        };
        trim(u0, u1, x0, x1, (shown.x - 0.5f) / iw, (shown.x + shown.width + 0.5f) / iw);
        trim(v0, v1, y0, y1, (shown.y - 0.5f) / ih, (shown.y + shown.height + 0.5f) / ih);
        const UIAtlasRect& core = s->solid;
        // Without a solid part one quad will do. The range tests also protect `place` below from
        // dividing by zero.
        if (core.width <= 0 || u1 <= u0 || v1 <= v0) {
            out.AddQuad({x0, y0}, {x1, y1}, {u0, v0}, {u1, v1}, col);
            return;
        }
        // The solid middle on its own, between the texel centres of its
        // edges, where a lookup reads nothing else; the rest around it.
        auto place = [](float t, float t0, float t1, float p0, float p1) {
            // A core edge beyond the trimmed range is clamped onto the outer edge; the cell
            // between them is then empty and AddGrid skips it.
            return p0 + (std::clamp(t, t0, t1) - t0) * (p1 - p0) / (t1 - t0);
        };
        const float cu0 = (core.x + 0.5f) / iw, cu1 = (core.x + core.width - 0.5f) / iw;
        const float cv0 = (core.y + 0.5f) / ih, cv1 = (core.y + core.height - 0.5f) / ih;
        const float xs[4] = {x0, place(cu0, u0, u1, x0, x1), place(cu1, u0, u1, x0, x1), x1};
        const float ys[4] = {y0, place(cv0, v0, v1, y0, y1), place(cv1, v0, v1, y0, y1), y1};
        // Clamped just as `place` does, so each grid line's texture coordinate belongs to its
        // position.
        const float us[4] = {u0, std::clamp(cu0, u0, u1), std::clamp(cu1, u0, u1), u1};
        const float vs[4] = {v0, std::clamp(cv0, v0, v1), std::clamp(cv1, v0, v1), v1};
        AddGrid(out, xs, ys, us, vs, col);
        return;
    }
    float w = c[2].x - c[0].x, h = c[2].y - c[0].y;
    float bl = s->borderLeft * borders, br = s->borderRight * borders;
    float bb = s->borderBottom * borders, bt = s->borderTop * borders;
    // A widget smaller than its borders shrinks them evenly.
    if (bl + br > w && bl + br > 0) {
        // With borders of 20 and 20 on a widget 30 wide, k is 0.75: each becomes 15 and the middle
        // column disappears.
        float k = w / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > h && bb + bt > 0) {
        float k = h / (bb + bt);
        bb *= k;
        bt *= k;
    }
    float xs[4] = {c[0].x, c[0].x + bl, c[2].x - br, c[2].x};
    float ys[4] = {c[0].y, c[0].y + bb, c[2].y - bt, c[2].y};
    // The inner lines use the sprite's own borders, without `borders` or the shrinking, so the
    // whole border art shows at whatever size it is drawn. The outer lines keep the half-texel
    // inset.
    float us[4] = {u0, (s->rect.x + s->borderLeft) / iw, (s->rect.x + s->rect.width - s->borderRight) / iw,
                   u1};
    float vs[4] = {v0, (s->rect.y + s->borderBottom) / ih, (s->rect.y + s->rect.height - s->borderTop) / ih,
                   v1};
    AddGrid(out, xs, ys, us, vs, col);
}

}  // namespace engine
