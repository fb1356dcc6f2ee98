#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "ui_fixture.hpp"

using namespace engine;

namespace ui_test {
namespace {

class AnchorTest : public UIFixture {};

TEST_F(AnchorTest, RelativeHalfWithOffsetFollowsTheTargetAsItResizes) {
    auto* target = MakeWidget("Bar", {0, 0}, 400, 40);
    auto* fill = MakeWidget("Fill", {0, 0}, 10, 10);
    fill->leftAnchor.Set(target->transform(), 0.0f, 0);
    fill->rightAnchor.Set(target->transform(), 0.5f, -5);
    fill->bottomAnchor.Set(target->transform(), 0.0f, 0);
    fill->topAnchor.Set(target->transform(), 1.0f, 0);
    scene->Awaken();
    RunFrames(1);
    EXPECT_EQ(fill->width(), 195);  // 400 / 2 - 5
    EXPECT_EQ(fill->height(), 40);
    EXPECT_FLOAT_EQ(fill->transform()->localPosition().x, -200.0f + 97.5f);

    target->SetWidth(600);
    RunFrames(1);
    EXPECT_EQ(fill->width(), 295);
    UISides s = fill->GetSides(target->transform());
    EXPECT_FLOAT_EQ(s.left.x, -300.0f);
    EXPECT_FLOAT_EQ(s.right.x, -5.0f);
}

TEST_F(AnchorTest, FuelBarRightAnchorAtFuelShareMinusFive) {
    // The bar's background is 300 wide; the coloured part sits inside it
    // with 5 units of margin on the left and its right edge at the fuel share.
    auto* background = MakeWidget("Fuel Background", {-100, 300}, 300, 30);
    auto* foreground = MakeWidget("Fuel Foreground", {0, 0}, 10, 20, background->transform());
    foreground->SetPivot(UIPivot::Left);
    foreground->leftAnchor.Set(background->transform(), 0.0f, 5);
    foreground->rightAnchor.Set(background->transform(), 1.0f, -5);
    foreground->updateAnchors = UIWidget::AnchorUpdate::OnEnable;
    scene->Awaken();
    EXPECT_EQ(foreground->width(), 290);

    struct Case {
        float remaining, maxFuel;
        int width;
    };
    for (Case c : {Case{5, 5, 290}, Case{2.5f, 5, 140}, Case{1, 5, 50}, Case{0.5f, 5, 20}}) {
        foreground->rightAnchor.Set(c.remaining / c.maxFuel, -5);
        foreground->ResetAndUpdateAnchors();
        EXPECT_EQ(foreground->width(), c.width) << c.remaining;
        // The left edge stays put whatever the fuel.
        EXPECT_FLOAT_EQ(foreground->GetSides(background->transform()).left.x, -145.0f) << c.remaining;
    }
    // An empty tank does not give a negative width.
    foreground->rightAnchor.Set(0.0f, -5);
    foreground->ResetAndUpdateAnchors();
    EXPECT_EQ(foreground->width(), 0);
}

TEST_F(AnchorTest, OneSideAnchoredMovesTheWidgetAndKeepsItsSize) {
    auto* target = MakeWidget("Target", {0, 0}, 200, 100);
    auto* w = MakeWidget("Tag", {0, 0}, 50, 20);
    w->SetPivot(UIPivot::TopLeft);
    w->leftAnchor.Set(target->transform(), 1.0f, 10);
    w->topAnchor.Set(target->transform(), 1.0f, 0);
    scene->Awaken();
    w->ResetAndUpdateAnchors();
    EXPECT_EQ(w->width(), 50);
    EXPECT_EQ(w->height(), 20);
    EXPECT_FLOAT_EQ(w->transform()->localPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(w->transform()->localPosition().y, 50.0f);
}

TEST_F(AnchorTest, AnchoringToTheRootFollowsTheScreen) {
    auto* strip = MakeWidget("Strip", {0, 0}, 10, 10);
    strip->SetAnchor(root->transform(), 20, 0, -20, 0);
    scene->Awaken();
    RunFrames(1);
    // 720 units high at 16:9 is 1280 wide.
    EXPECT_EQ(strip->width(), 1240);
    EXPECT_EQ(strip->height(), 720);

    Screen::width = 960;  // 4:3
    RunFrames(1);
    EXPECT_EQ(strip->width(), 920);
}

TEST_F(AnchorTest, ChainedAnchorsSeeTheirTargetsLayoutOfThisFrame) {
    auto* a = MakeWidget("A", {0, 0}, 100, 100);
    // C is created before its target B, so update order alone would lag a frame.
    auto* c = MakeWidget("C", {0, 0}, 10, 10);
    auto* b = MakeWidget("B", {0, 0}, 10, 10);
    c->SetAnchor(b->transform(), 10, 10, -10, -10);
    b->SetAnchor(a->transform(), 5, 5, -5, -5);
    scene->Awaken();
    RunFrames(1);
    EXPECT_EQ(b->width(), 90);
    EXPECT_EQ(c->width(), 70);
    a->SetWidth(300);
    RunFrames(1);
    EXPECT_EQ(c->width(), 270);
}

// Anchors are worked out again only when something they read changed:
// each input alone must still move the widget on the next frame.
TEST_F(AnchorTest, EveryInputStillMovesTheWidgetNextFrame) {
    GameObject* box = scene->CreateGameObject("Box", root->transform());
    auto* target = MakeWidget("Bar", {0, 0}, 400, 40, box->transform());
    auto* fill = MakeWidget("Fill", {0, 0}, 10, 10);
    fill->leftAnchor.Set(target->transform(), 0.0f, 0);
    fill->rightAnchor.Set(target->transform(), 0.5f, 0);
    fill->bottomAnchor.Set(target->transform(), 0.0f, 0);
    fill->topAnchor.Set(target->transform(), 1.0f, 0);
    scene->Awaken();
    RunFrames(1);
    auto left = [&] { return fill->GetSides(root->transform()).left.x; };
    ASSERT_EQ(fill->width(), 200);
    ASSERT_FLOAT_EQ(left(), -200.0f);

    fill->rightAnchor.Set(0.25f, 0);  // the fuel bar's way: the same target, another share
    RunFrames(1);
    EXPECT_EQ(fill->width(), 100);
    box->transform()->SetLocalPosition({50, 0, 0});  // the target's parent moved
    RunFrames(1);
    EXPECT_FLOAT_EQ(left(), -150.0f);
    target->SetPivot(UIPivot::Left);  // the target's shape
    RunFrames(1);
    EXPECT_FLOAT_EQ(left(), 50.0f);
    fill->transform()->SetLocalPosition({500, 500, 0});  // moved by hand: snapped back
    RunFrames(1);
    EXPECT_FLOAT_EQ(left(), 50.0f);
    fill->transform()->SetParent(box->transform());  // another parent, the same place on screen
    RunFrames(1);
    EXPECT_FLOAT_EQ(left(), 50.0f);
    EXPECT_EQ(fill->width(), 100);
    fill->rightAnchor.target = box->transform();  // another target: a plain transform at x = 50
    RunFrames(1);
    EXPECT_EQ(fill->width(), 0);  // its right side on the box, where its left side is
}

TEST_F(AnchorTest, CornersAndSidesInAnotherSpace) {
    auto* parent = MakeWidget("Parent", {100, 50}, 400, 200);
    auto* w = MakeWidget("W", {10, 20}, 40, 30, parent->transform());
    w->SetPivot(UIPivot::BottomLeft);
    scene->Awaken();
    UICorners local = w->localCorners();
    EXPECT_EQ(local[0], (Vector3{0, 0, 0}));
    EXPECT_EQ(local[2], (Vector3{40, 30, 0}));
    UISides sides = w->GetSides(root->transform());
    EXPECT_NEAR(sides.left.x, 110.0f, 1e-3f);
    EXPECT_NEAR(sides.right.x, 150.0f, 1e-3f);
    EXPECT_NEAR(sides.bottom.y, 70.0f, 1e-3f);
    EXPECT_NEAR(sides.top.y, 100.0f, 1e-3f);
    EXPECT_NEAR(sides.left.y, 85.0f, 1e-3f);
    // World corners go through the root's scale of 2 / 720.
    UICorners world = w->worldCorners();
    EXPECT_NEAR(world[2].x, 150.0f * 2.0f / 720.0f, 1e-5f);
}

}  // namespace
}  // namespace ui_test
