// The draw list is kept from frame to frame: every change a player could
// see must still reach it, and a still interface must not be built again.
#include <gtest/gtest.h>

#include "engine/ui/ui_draw_list.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_panel.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace ui_test {
namespace {

class DrawListTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        box = scene->CreateGameObject("Box", root->transform());
        icon = MakeWidget<UISprite>("Icon", {0, 0}, 64, 64, box->transform());
        icon->SetSpriteName("Track");  // rings: one quad, no solid middle
        caption = MakeWidget<UILabel>("Caption", {0, -100}, 300, 40);
        caption->SetText("Fuel");
        caption->SetDepth(1);
        scene->Awaken();
        RunFrames(1);
        list.Build(*camera);
    }
    // Builds as a frame would; true when the lists changed.
    bool Rebuilt() {
        RunFrames(1);
        return list.Build(*camera);
    }
    // The left edge of the first quad drawn with this texture.
    float LeftOf(const Texture* texture) const {
        for (const UIBatch& b : list.batches)
            if (b.texture == texture) return list.vertices[b.firstVertex].position.x;
        return -1.0f;
    }
    std::vector<const Texture*> Order() const {
        std::vector<const Texture*> order;
        for (const UIBatch& b : list.batches) order.push_back(b.texture);
        return order;
    }

    GameObject* box = nullptr;
    UISprite* icon = nullptr;
    UILabel* caption = nullptr;
    UIDrawList list;
};

TEST_F(DrawListTest, AStillInterfaceIsNotBuiltAgain) {
    const std::uint64_t revision = list.revision();
    EXPECT_FALSE(Rebuilt());
    // Setting what is already there changes nothing either.
    box->transform()->SetLocalPosition({0, 0, 0});
    caption->SetText("Fuel");
    icon->SetColor(icon->color());
    EXPECT_FALSE(Rebuilt());
    EXPECT_EQ(list.revision(), revision);
    EXPECT_EQ(list.quadCount(), 5u);  // the rings and four letters
}

TEST_F(DrawListTest, EveryVisibleChangeReachesTheNextBuild) {
    const Texture* atlas = &UIAtlas::Default()->texture();
    const Texture* glyphs = &UIFontLibrary::Default().glyphTexture();
    const float left = LeftOf(atlas);

    // A parent without a widget of its own moves what hangs below it.
    box->transform()->SetLocalPosition({100, 0, 0});
    EXPECT_TRUE(Rebuilt());
    EXPECT_NEAR(LeftOf(atlas), left + 100.0f, 1e-3f);

    // New text, a new size, a new colour: the widget is filled again.
    caption->SetText("Fuel low");
    EXPECT_TRUE(Rebuilt());
    EXPECT_EQ(list.quadCount(), 1u + 7u);
    icon->SetWidth(128);
    EXPECT_TRUE(Rebuilt());
    EXPECT_NEAR(LeftOf(atlas), left + 100.0f - 32.0f, 1e-3f);
    icon->SetColor(Color{1, 0, 0, 1});
    EXPECT_TRUE(Rebuilt());
    EXPECT_EQ(list.vertices[0].color, Color32::From(Color{1, 0, 0, 1}));

    // Depth reorders; alpha fades what hangs below.
    ASSERT_EQ(Order(), (std::vector<const Texture*>{atlas, glyphs}));
    icon->SetDepth(2);
    EXPECT_TRUE(Rebuilt());
    EXPECT_EQ(Order(), (std::vector<const Texture*>{glyphs, atlas}));
    auto* panel = box->AddComponent<UIPanel>();
    panel->SetAlpha(0.5f);
    EXPECT_TRUE(Rebuilt());
    EXPECT_EQ(list.vertices[list.batches[1].firstVertex].color.a, 128);

    // Hidden, shown, moved under another parent, destroyed.
    box->SetActive(false);
    EXPECT_TRUE(Rebuilt());
    EXPECT_EQ(Order(), (std::vector<const Texture*>{glyphs}));
    box->SetActive(true);
    EXPECT_TRUE(Rebuilt());
    EXPECT_EQ(list.quadCount(), 8u);
    icon->transform()->SetParent(root->transform());
    EXPECT_TRUE(Rebuilt());
    EXPECT_EQ(list.vertices[list.batches[1].firstVertex].color.a, 255);  // no longer under the panel
    Object::Destroy(icon->gameObject());
    EXPECT_TRUE(Rebuilt());
    EXPECT_EQ(Order(), (std::vector<const Texture*>{glyphs}));
}

TEST_F(DrawListTest, TheScreenSizeRebuildsIt) {
    const float left = LeftOf(&UIAtlas::Default()->texture());
    Screen::width = 1920;
    Screen::height = 1080;
    EXPECT_TRUE(Rebuilt());
    // 720 units high on 1080 pixels: the centre moves and everything grows by half.
    EXPECT_NEAR(LeftOf(&UIAtlas::Default()->texture()), 960.0f + (left - 640.0f) * 1.5f, 1e-2f);
}

}  // namespace
}  // namespace ui_test
