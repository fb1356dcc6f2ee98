#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
