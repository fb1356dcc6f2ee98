#include <gtest/gtest.h>

#include "engine/render/renderer.hpp"
#include "engine/render/texture2d.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "engine/ui/ui_texture.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace ui_test {
namespace {

class OverlayTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        renderer = std::make_unique<NullRenderer>();
        renderer->SetViewportSize(1280, 720);
        loop->AddModule(renderer.get());
    }
    void TearDown() override {
        loop->RemoveModule(renderer.get());
        UIFixture::TearDown();
        renderer.reset();
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(OverlayTest, WidgetsReachTheRenderersOverlayWithRowsCountedDown) {
    // A sprite in the bottom-left quarter of the screen.
    auto* sprite = MakeWidget<UISprite>("Icon", {-320, -180}, 100, 50);
    sprite->SetSpriteName("Track");  // rings: no margin to trim, no solid middle
    sprite->SetColor(Color{1, 0, 0, 1});
    auto* picture = MakeWidget<UITexture>("Advert", {320, 180}, 64, 64);
    auto texture = std::make_shared<Texture2D>(8, 8);
    picture->SetMainTexture(texture);
    picture->SetDepth(1);
    scene->Awaken();
    RunFrames(1);

    const auto& quads = renderer->lastOverlay().Quads();
    ASSERT_EQ(quads.size(), 2u);
    const OverlayQuad& q = quads[0];
    EXPECT_EQ(q.texture, &UIAtlas::Default()->texture());
    EXPECT_EQ(q.color, (Color{1, 0, 0, 1}));
    // Top-left corner first: 270 px in, and (in rows counted down) 720 - (180 + 25).
    EXPECT_NEAR(q.corners[0].x, 640.0f - 320.0f - 50.0f, 1e-2f);
    EXPECT_NEAR(q.corners[0].y, 720.0f - (360.0f - 180.0f + 25.0f), 1e-2f);
    EXPECT_NEAR(q.corners[2].y, 720.0f - (360.0f - 180.0f - 25.0f), 1e-2f);
    // The top edge samples the top of the sprite (larger v).
    EXPECT_GT(q.uvs[0].y, q.uvs[3].y);
    EXPECT_EQ(quads[1].texture, texture.get());
    EXPECT_EQ(quads[1].uvs[0], (Vector2{0, 1}));

    // A texture widget without a texture draws nothing; a disabled camera nothing at all.
    picture->SetMainTexture(nullptr);
    RunFrames(1);
    EXPECT_EQ(renderer->lastOverlay().Quads().size(), 1u);
    camera->SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(renderer->lastOverlay().Quads().size(), 0u);
}

}  // namespace
}  // namespace ui_test
