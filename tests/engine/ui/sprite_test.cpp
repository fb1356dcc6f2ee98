/*
 * Checks what sprites, labels and panels become before anything is rendered: the quads one sprite
 * fills, and the batches and draw order a camera makes of several widgets. The geometry tests call
 * Fill directly and read positions and texture coordinates back. Four vertices make a quad, vertex
 * 0 being its lower-left corner and vertex 2 the opposite one, and the index sums rest on that.
 * One test paints an atlas of its own, so that its texel arithmetic starts from known numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/debug.hpp"
#include "engine/ui/ui_atlas_painter.hpp"
#include "engine/ui/ui_draw_list.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace ui_test {
namespace {

class SpriteTest : public UIFixture {};

TEST_F(SpriteTest, TheBuiltInAtlasHasTheSpritesTheGameNames) {
    auto atlas = UIAtlas::Default();
    for (const char* name :
         {"Gas Station", "Motorbike", "Button", "Panel", "Knob", "Track", "White", "Lock"}) {
        const UISpriteData* s = atlas->GetSprite(name);
        ASSERT_NE(s, nullptr) << name;
        // Painted: some pixels are solid, some clear.
        int solid = 0, clear = 0;
        for (int y = 0; y < s->rect.height; ++y) {
            for (int x = 0; x < s->rect.width; ++x) {
                auto a = atlas->pixels().GetPixel(s->rect.x + x, s->rect.y + y).a;
                // A comparison adds 0 or 1, so these count the fully opaque and the fully clear
                // pixels; partly covered edge pixels go into neither.
                solid += a == 255;
                clear += a == 0;
            }
        }
        EXPECT_GT(solid, 0) << name;
        // White is let off because it may be solid from edge to edge. The std::string makes this
        // compare the text and not the pointers.
        if (std::string(name) != "White") {
            EXPECT_GT(clear, 0) << name;
        }
    }
    EXPECT_TRUE(atlas->GetSprite("Button")->hasBorder());
}

TEST_F(SpriteTest, SlicedSpritesKeepTheirBordersAndSimpleOnesStretch) {
    auto* sprite = MakeWidget<UISprite>("Button", {0, 0}, 200, 80);
    sprite->SetSpriteName("Button");
    scene->Awaken();
    UIGeometry simple;
    sprite->Fill(simple);
    // Starting both at 0 works because the sprite is centred on its origin: 200 units wide, it
    // reaches from -100 to 100.
    float left = 0.0f, right = 0.0f;
    for (const UIVertex& v : simple.vertices) {
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
    }
    EXPECT_FLOAT_EQ(left, -100.0f);
    EXPECT_FLOAT_EQ(right, 100.0f);

    sprite->SetType(UISprite::Type::Sliced);
    // A new geometry for each Fill, so that the count covers this call alone: three columns by
    // three rows.
    UIGeometry sliced;
    sprite->Fill(sliced);
    ASSERT_EQ(sliced.quadCount(), 9);
    // The bottom-left corner piece is the border's size: 16 units.
    EXPECT_FLOAT_EQ(sliced.vertices[2].position.x - sliced.vertices[0].position.x, 16.0f);
    EXPECT_FLOAT_EQ(sliced.vertices[2].position.y - sliced.vertices[0].position.y, 16.0f);
    // Smaller than its borders: they shrink to fit and nothing overlaps.
    sprite->SetDimensions(20, 20);
    // Two borders of 16 need 32 units but only 20 are there, so unshrunk corners would reach past
    // the sprite's edges at -10 and 10.
    UIGeometry tiny;
    sprite->Fill(tiny);
    for (const UIVertex& v : tiny.vertices) {
        EXPECT_GE(v.position.x, -10.0f);
        EXPECT_LE(v.position.x, 10.0f);
    }
    // Takes the size from the sprite's picture again, so the width goes from 20 to 48.
    sprite->MakePixelPerfect();
    EXPECT_EQ(sprite->width(), 48);
}

TEST_F(SpriteTest, ASimpleSpriteDrawsOnlyThePartThatShowsWithItsTextureWhereItWas) {
    // A 16-texel sprite whose square covers texels 4 ... 11; drawn 64 units wide.
    auto atlas = std::make_shared<UIAtlas>(64, 64);
    const UISpriteData* dot =
        UIAtlasPainter::Paint(*atlas, "Dot", 16, 16, UIAtlasPainter::RoundedRect(4, 4, 12, 12, 0));
    ASSERT_NE(dot, nullptr);
    // The rectangle given to the painter ends before texel 12, so 12 - 4 = 8 texels show, the
    // first of them 4 in from the sprite's left edge.
    EXPECT_EQ(dot->visibleRect().x, dot->rect.x + 4);
    EXPECT_EQ(dot->visibleRect().width, 8);
    auto* sprite = MakeWidget<UISprite>("Dot", {0, 0}, 64, 64);
    sprite->SetAtlas(atlas);
    sprite->SetSpriteName("Dot");
    scene->Awaken();
    UIGeometry g;
    sprite->Fill(g);
    // The whole sprite maps texel centres 0.5 ... 15.5 onto -32 ... 32; the
    // trimmed quads keep that mapping and reach half a texel past the square.
    const float perTexel = 64.0f / 15.0f;
    // Sixteen texel centres have 15 gaps between them, so a texel is 64 / 15, about 4.27 units.
    // The trimmed edge at texel 3.5 lands on -32 + 3 x 4.27 = -19.2, which is 4.5 texels from the
    // centre.
    float reach = 0.0f;
    for (const UIVertex& v : g.vertices) {
        // Times the atlas width of 64 gives a texel in the atlas; taking off the rectangle's start
        // makes it a texel within the sprite.
        const float texel = v.uv.x * 64.0f - static_cast<float>(dot->rect.x);
        EXPECT_NEAR(v.position.x, -32.0f + (texel - 0.5f) * perTexel, 1e-3f);
        reach = std::max(reach, std::fabs(v.position.x));
    }
    EXPECT_NEAR(reach, 4.5f * perTexel, 1e-3f);
    // The opaque square is a quad of its own between its edge texels' centres,
    // which a lookup can read without touching a clear texel.
    ASSERT_EQ(dot->solid.width, 8);
    bool middle = false;
    // Opposite corners are enough to know a quad. 4.5 and 11.5 are the centres of the square's
    // first and last texels, 4 and 11.
    for (int q = 0; q < g.quadCount(); ++q) {
        const UIVertex& lo = g.vertices[static_cast<std::size_t>(q) * 4];
        const UIVertex& hi = g.vertices[static_cast<std::size_t>(q) * 4 + 2];
        middle = middle || (std::fabs(lo.uv.x * 64.0f - (dot->rect.x + 4.5f)) < 1e-3f &&
                            std::fabs(hi.uv.x * 64.0f - (dot->rect.x + 11.5f)) < 1e-3f &&
                            std::fabs(lo.uv.y * 64.0f - (dot->rect.y + 4.5f)) < 1e-3f);
    }
    EXPECT_TRUE(middle);
}

TEST_F(SpriteTest, AnUnknownSpriteNameIsLoggedOnceAndDrawsNothing) {
    auto* sprite = MakeWidget<UISprite>("Icon", {0, 0}, 64, 64);
    sprite->SetSpriteName("No Such Icon");
    scene->Awaken();
    UIGeometry g;
    sprite->Fill(g);
    // The second Fill is what shows that the warning is not repeated every time the sprite is
    // drawn.
    sprite->Fill(g);
    EXPECT_EQ(g.quadCount(), 0);
    EXPECT_EQ(Debug::CaptureCount(LogType::Warning), 1u);
    sprite->SetSpriteName("Motorbike");
    // The failed fills left g empty, so the one quad comes from the newly named sprite: an earlier
    // miss does not stick.
    sprite->Fill(g);
    EXPECT_EQ(g.quadCount(), 1);
}

TEST_F(SpriteTest, DrawListBatchesRunsOfTheSamePictureInDepthOrder) {
    auto* back = MakeWidget<UISprite>("Back", {0, 0}, 400, 300);
    back->SetSpriteName("Panel");
    back->SetDepth(0);
    auto* icon = MakeWidget<UISprite>("Icon", {0, 0}, 64, 64);
    icon->SetSpriteName("Gas Station");
    icon->SetDepth(1);
    // The caption uses the glyph texture and lies between two atlas sprites in depth. It therefore
    // splits them: the knob cannot join the first batch without being drawn under the caption.
    auto* caption = MakeWidget<UILabel>("Caption", {0, -100}, 300, 40);
    caption->SetText("Refueling");
    caption->SetDepth(2);
    auto* knob = MakeWidget<UISprite>("Knob", {100, 0}, 64, 64);
    knob->SetSpriteName("Knob");
    knob->SetDepth(3);
    scene->Awaken();
    RunFrames(1);

    UIDrawList list;
    list.Build(*camera);
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].texture, &UIAtlas::Default()->texture());
    // The panel and the icon together; the rounded panel and the knob in
    // nine pieces, their solid middles apart.
    EXPECT_EQ(list.batches[0].vertexCount, 9u * 4u + 4u);
    EXPECT_EQ(list.batches[1].texture, &UIFontLibrary::Default().glyphTexture());
    // One quad for each of the nine letters of "Refueling".
    EXPECT_EQ(list.batches[1].vertexCount, 9u * 4u);
    EXPECT_EQ(list.batches[2].vertexCount, 9u * 4u);

    // The panel's quad lands on the screen in pixels: 400 x 300 units at
    // one pixel per unit, centred on 1280 x 720.
    EXPECT_NEAR(list.vertices[0].position.x, 440.0f, 1e-2f);
    EXPECT_NEAR(list.vertices[0].position.y, 210.0f, 1e-2f);
    // Index 34 is the upper-right corner of the panel's ninth and last quad: 640 + 200 = 840.
    EXPECT_NEAR(list.vertices[8 * 4 + 2].position.x, 840.0f, 1e-2f);

    // A fully transparent widget is left out.
    knob->SetAlpha(0.0f);
    // Building again replaces the earlier batches. The knob was alone in the last one, so the
    // whole batch goes.
    list.Build(*camera);
    EXPECT_EQ(list.batches.size(), 2u);
}

TEST_F(SpriteTest, PanelAlphaAndDepthReachTheWidgetsInThem) {
    GameObject* panelObj = scene->CreateGameObject("Popup", root->transform());
    auto* panel = panelObj->AddComponent<UIPanel>();
    panel->SetDepth(5);
    auto* inPanel = MakeWidget<UISprite>("In", {0, 0}, 10, 10, panelObj->transform());
    inPanel->SetSpriteName("White");
    // The panel's depth decides first: -10 inside a panel of depth 5 still draws after 100 outside
    // it.
    inPanel->SetDepth(-10);
    auto* outside = MakeWidget<UISprite>("Out", {0, 0}, 10, 10);
    outside->SetSpriteName("White");
    outside->SetDepth(100);
    auto* child = MakeWidget<UISprite>("Child", {0, 0}, 10, 10, inPanel->transform());
    child->SetSpriteName("White");
    child->SetAlpha(0.5f);
    scene->Awaken();
    std::vector<UIWidget*> order = camera->WidgetsInDrawOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], outside);
    EXPECT_EQ(order[1], inPanel);
    panel->SetAlpha(0.5f);
    inPanel->SetAlpha(0.5f);
    // The widget's own alpha times its parent widget's times the panel's: 0.5 x 0.5 x 0.5.
    EXPECT_FLOAT_EQ(child->finalAlpha(), 0.125f);
}

}  // namespace
}  // namespace ui_test
