#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/overlay_batch.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/texture2d.hpp"

namespace engine {
namespace {

// An 8x8 texture: red, with a white 4x4 block at texels 2 ... 5.
std::unique_ptr<Texture2D> Sprite() {
    auto t = std::make_unique<Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool block = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            t->SetPixel(x, y, block ? Color::white() : Color::red());
        }
    }
    t->wrapMode = TextureWrapMode::Clamp;
    return t;
}

OverlayQuad Quad(const Texture* texture, Rect uv, Color colour) {
    OverlayBatch batch(100, 100);
    batch.DrawQuad(Rect(0, 0, 10, 20), texture, colour, uv);
    return batch.Quads().front();
}

TEST(OverlayQuad, AreaIsThePixelsItCovers) {
    EXPECT_FLOAT_EQ(Quad(nullptr, Rect(0, 0, 1, 1), Color::white()).Area(), 200.0f);
}

TEST(OverlayQuad, OneColourOnlyWhenEveryTexelAFilteredLookupReadsIsTheSame) {
    auto sprite = Sprite();
    RenderTexture target(8, 8);
    const Color half(0.5f, 0.5f, 0.5f, 0.5f);
    struct Case {
        const char* what;
        const Texture* texture;
        Rect uv;
        int maxTexels;
        bool uniform;
    };
    // Texel centres are at (i + 0.5) / 8.
    const Case cases[] = {
        {"plain quad", nullptr, Rect(0, 0, 1, 1), 1, true},
        {"texel centres 3 to 4, inside the block", sprite.get(), Rect(3.5f / 8, 3.5f / 8, 1.0f / 8, 1.0f / 8),
         64, true},
        {"reaching the block's edge texel centre", sprite.get(), Rect(2.5f / 8, 3.5f / 8, 1.0f / 8, 1.0f / 8),
         64, true},
        {"past it, where filtering mixes in red", sprite.get(), Rect(2.4f / 8, 3.5f / 8, 1.0f / 8, 1.0f / 8),
         64, false},
        {"edge to edge, as a sprite inset by half a texel", sprite.get(),
         Rect(2.5f / 8, 2.5f / 8, 3.0f / 8, 3.0f / 8), 64, true},
        {"a little past the far edge", sprite.get(), Rect(2.5f / 8, 2.5f / 8, 3.1f / 8, 3.0f / 8), 64, false},
        {"more texels than allowed", sprite.get(), Rect(3.5f / 8, 3.5f / 8, 1.0f / 8, 1.0f / 8), 3, false},
        {"a render texture has no pixels here", &target, Rect(0, 0, 1, 1), 64, false},
    };
    for (const Case& c : cases) {
        std::optional<Color> got = Quad(c.texture, c.uv, half).UniformColour(c.maxTexels);
        EXPECT_EQ(got.has_value(), c.uniform) << c.what;
        if (got && c.uniform) {
            EXPECT_EQ(*got, half) << c.what;
        }
    }
    // The texture's colour tints the quad's.
    std::optional<Color> red = Quad(sprite.get(), Rect(0, 0, 1.0f / 8, 1.0f / 8), half).UniformColour(64);
    ASSERT_TRUE(red.has_value());
    EXPECT_EQ(*red, Color(0.5f, 0, 0, 0.5f));
}

// A 4x4 white texture: a sprite of one colour, as the atlas's "White".
std::unique_ptr<Texture2D> White() {
    auto t = std::make_unique<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t->SetPixel(x, y, Color::white());
    t->wrapMode = TextureWrapMode::Clamp;
    return t;
}

// What the quads make of one pixel at (x, y) over `under`, blended in order
// as the overlay draws them (colour times the texture's, which is white here).
Color Composite(const OverlayBatch& batch, Vector2 at, Color under) {
    Color c = under;
    for (const OverlayQuad& q : batch.Quads()) {
        float x0 = q.corners[0].x, x1 = q.corners[2].x, y0 = q.corners[0].y, y1 = q.corners[2].y;
        if (at.x < std::min(x0, x1) || at.x > std::max(x0, x1) || at.y < std::min(y0, y1) ||
            at.y > std::max(y0, y1))
            continue;
        const Color s = q.color;
        c = Color(s.r * s.a + c.r * (1 - s.a), s.g * s.a + c.g * (1 - s.a), s.b * s.a + c.b * (1 - s.a), 1);
    }
    return c;
}

TEST(OverlayBatchFlatten, AStackedDimFoldsIntoTheLayerBelowAndThePictureStays) {
    auto white = White();
    OverlayBatch batch(100, 50);
    const Rect screen(0, 0, 100, 50);
    const Color dim(0, 0, 0, 0.55f);
    batch.DrawQuad(screen, white.get(), dim, Rect(0.125f, 0.125f, 0.75f, 0.75f));  // a menu's backdrop
    batch.DrawQuad(Rect(10, 10, 30, 20), nullptr, Color(0.2f, 0.6f, 0.3f, 1.0f));  // a button
    batch.SetScissor(Rect(40, 0, 60, 50));
    batch.DrawQuad(Rect(45, 5, 40, 40), white.get(), Color(1, 1, 1, 0.5f));  // clipped: left as it is
    batch.ClearScissor();
    batch.DrawQuad(screen, nullptr, dim);                                              // a popup's backdrop
    batch.DrawQuad(Rect(20, 15, 60, 20), nullptr, Color(0.13f, 0.16f, 0.22f, 0.97f));  // its card
    const Color scene(0.8f, 0.7f, 0.1f, 1.0f);
    const Vector2 pixels[] = {{2, 2}, {15, 12}, {50, 10}, {30, 20}, {90, 40}};
    std::vector<Color> before;
    for (Vector2 p : pixels) before.push_back(Composite(batch, p, scene));

    batch.Flatten();
    ASSERT_EQ(batch.Quads().size(), 4u) << "the two backdrops are one";
    EXPECT_EQ(batch.Quads()[0].texture, nullptr) << "a layer of one colour reads no texture";
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Color after = Composite(batch, pixels[i], scene);
        EXPECT_NEAR(after.r, before[i].r, 1e-5f) << i;
        EXPECT_NEAR(after.g, before[i].g, 1e-5f) << i;
        EXPECT_NEAR(after.b, before[i].b, 1e-5f) << i;
    }
}

TEST(OverlayBatchFlatten, OnlyWholeScreenLayersMergeOrHide) {
    const Color dim(0, 0, 0, 0.5f);
    {
        // A dim over part of the screen, or a coloured one, stays where it is.
        OverlayBatch batch(100, 50);
        batch.DrawQuad(Rect(0, 0, 100, 50), nullptr, dim);
        batch.DrawQuad(Rect(0, 0, 100, 49), nullptr, dim);
        batch.DrawQuad(Rect(0, 0, 100, 50), nullptr, Color(0.1f, 0, 0, 0.5f));
        batch.Flatten();
        EXPECT_EQ(batch.Quads().size(), 3u);
    }
    {
        // What an opaque screen covers is not drawn; a dim without a layer under it stays.
        OverlayBatch batch(100, 50);
        batch.DrawQuad(Rect(5, 5, 10, 10), nullptr, Color::red());
        batch.DrawQuad(Rect(-1, -1, 102, 52), nullptr, Color(0.05f, 0.06f, 0.09f, 1.0f));  // a loading screen
        batch.DrawQuad(Rect(5, 5, 10, 10), nullptr, Color::green());
        batch.Flatten();
        ASSERT_EQ(batch.Quads().size(), 2u);
        EXPECT_EQ(batch.Quads()[1].color, Color::green());
    }
}

TEST(OverlayBatchFlatten, AQuadJoinsAnEarlierRunOnItsTextureOnlyOverNothingDrawnSince) {
    auto atlas = Sprite();
    auto glyphs = Sprite();
    OverlayBatch batch(200, 100);
    const Rect corner(0.0f, 0.0f, 1.0f / 8, 1.0f / 8);
    batch.DrawQuad(Rect(0, 0, 40, 20), atlas.get(), Color::white(), corner);    // 0 a button
    batch.DrawQuad(Rect(5, 5, 30, 10), glyphs.get(), Color::white(), corner);   // 1 its caption
    batch.DrawQuad(Rect(50, 0, 40, 20), atlas.get(), Color::white(), corner);   // 2 a button beside: joins 0
    batch.DrawQuad(Rect(55, 5, 30, 10), glyphs.get(), Color::white(), corner);  // 3 its caption: joins 1
    batch.DrawQuad(Rect(10, 8, 10, 10), atlas.get(), Color::red(),
                   corner);  // 4 over caption 1: stays after it
    batch.Flatten();
    std::vector<float> xs;
    for (const OverlayQuad& q : batch.Quads()) xs.push_back(q.corners[0].x);
    EXPECT_EQ(xs, (std::vector<float>{0, 50, 5, 55, 10}));
    EXPECT_EQ(batch.Quads()[4].color, Color::red());
}

}  // namespace
}  // namespace engine
