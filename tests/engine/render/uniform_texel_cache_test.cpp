/*
 * Checks a cache that tells whether a box of texels holds one colour, and which. An answer holds
 * for one revision of the texture, which Apply raises, so a pixel merely written does not change
 * it. The last test follows that rule through OverlayBatch, where Flatten drops the texture of a
 * quad of one colour.
 */
#include <gtest/gtest.h>

#include "engine/render/overlay_batch.hpp"
#include "engine/render/texture2d.hpp"
#include "engine/render/uniform_texel_cache.hpp"

namespace engine {
namespace {

std::unique_ptr<Texture2D> Filled(Color colour) {
    auto t = std::make_unique<Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) t->SetPixel(x, y, colour);
    t->Apply();
    return t;
}

TEST(UniformTexelCache, AnswersAgainOnlyWhileTheTextureKeepsItsRevision) {
    auto texture = Filled(Color::white());
    UniformTexelCache cache;
    const TexelBox all{0, 0, 7, 7};
    ASSERT_TRUE(cache.Find(*texture, all).has_value());

    // Written but not applied: the GPU still has the old pixels, and so does the answer.
    texture->SetPixel(3, 3, Color::red());
    EXPECT_TRUE(cache.Find(*texture, all).has_value());
    texture->Apply();
    EXPECT_FALSE(cache.Find(*texture, all).has_value());
    // The red texel at (3, 3) lies outside this box, which is still all white.
    EXPECT_TRUE(cache.Find(*texture, TexelBox{0, 0, 2, 2}).has_value());

    // Another texture of other pixels is never taken for the first.
    auto red = Filled(Color::red());
    EXPECT_EQ(cache.Find(*red, all), Color32::From(Color::red()));
}

TEST(UniformTexelCache, StaysBoundedAsRevisionsPass) {
    auto texture = Filled(Color::white());
    UniformTexelCache cache;
    // Each Apply makes a new revision, so none of the 5000 lookups can reuse an earlier answer.
    for (int i = 0; i < 5000; ++i) {
        texture->Apply();
        cache.Find(*texture, TexelBox{0, 0, i % 8, 0});
    }
    EXPECT_LE(cache.size(), 1024u);
}

TEST(UniformTexelCache, FlattenSeesAChangedSpriteOnTheNextFrame) {
    auto texture = Filled(Color::white());
    texture->wrapMode = TextureWrapMode::Clamp;
    OverlayBatch batch(100, 100);
    auto frame = [&] {
        batch.Reset(100, 100);
        batch.DrawQuad(Rect(10, 10, 40, 40), texture.get(), Color::white());
        batch.Flatten();
        return batch.Quads().front().texture;
    };
    EXPECT_EQ(frame(), nullptr);
    // One differing texel under the quad is enough to make it need its texture again.
    texture->SetPixel(4, 4, Color::red());
    texture->Apply();
    EXPECT_EQ(frame(), texture.get());
}

}  // namespace
}  // namespace engine
