// A widget side kept clear of another widget, per side, and the original
// anchor given back once the widget has grown.
#include "game/camera/adjust_at_min_distance.hpp"
#include "engine/ui/ui_widget.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using Side = AdjustAtMinDistance::Sides;

class AdjustAtMinDistanceTest : public testing_support::SceneFixture {
protected:
    // A 100 x 100 target centred on the origin (edges at -50 and 50) and a
    // 40 x 40 widget centred at `at`, both under one parent.
    AdjustAtMinDistance* Make(Side side, Vector3 at) {
        // A fresh scene per case: the check runs when the scene wakes.
        auto fresh = std::make_unique<Scene>("Case");
        loop->SetScene(fresh.get());
        scene = std::move(fresh);
        GameObject* root = scene->CreateGameObject("Root");
        GameObject* other = scene->CreateGameObject("Target");
        other->transform()->SetParent(root->transform());
        target = other->AddComponent<UIWidget>();
        target->SetDimensions(100, 100);
        GameObject* mine = scene->CreateGameObject("Self");
        mine->transform()->SetParent(root->transform());
        mine->transform()->SetLocalPosition(at);
        self = mine->AddComponent<UIWidget>();
        self->SetDimensions(40, 40);
        self->updateAnchors = UIWidget::AnchorUpdate::OnStart;
        AdjustAtMinDistance* adjust = mine->AddComponent<AdjustAtMinDistance>();
        adjust->TargetWidget = target;
        adjust->MarginDistance = 10.0f;
        adjust->SelfSideToAdjust = side;
        scene->Awaken();  // run moment 0: checks at creation
        return adjust;
    }
    UIWidget* target = nullptr;
    UIWidget* self = nullptr;
};

TEST_F(AdjustAtMinDistanceTest, AnOverlappingSideIsPushedClearOfTheTarget) {
    struct Case {
        Side side;
        Vector3 at;
        float relative;
        int absolute;
        float expectedSide;  // where the adjusted side ends, in the target's space
    };
    const Case cases[] = {
        {Side::Left, {60, 0, 0}, 1.0f, 10, 60.0f},
        {Side::Right, {-60, 0, 0}, 0.0f, -10, -60.0f},
        {Side::Top, {0, -60, 0}, 0.0f, -10, -60.0f},
        {Side::Bottom, {0, 60, 0}, 1.0f, 10, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        AdjustAtMinDistance* adjust = Make(c.side, c.at);
        ASSERT_NE(adjust->SelectedAnchor, nullptr);
        EXPECT_EQ(adjust->SelectedAnchor->target.get(), target->transform());
        EXPECT_FLOAT_EQ(adjust->SelectedAnchor->relative, c.relative);
        EXPECT_EQ(adjust->SelectedAnchor->absolute, c.absolute);
        const UISides sides = self->GetSides(target->transform());
        const float placed = c.side == Side::Left    ? sides.left.x
                             : c.side == Side::Right ? sides.right.x
                             : c.side == Side::Top   ? sides.top.y
                                                     : sides.bottom.y;
        EXPECT_NEAR(placed, c.expectedSide, 0.5f);
        EXPECT_EQ(self->width(), 40);
        EXPECT_EQ(self->height(), 40);
    }
}

TEST_F(AdjustAtMinDistanceTest, ASideAlreadyClearIsLeftAlone) {
    for (Side side : {Side::Left, Side::Right, Side::Top, Side::Bottom}) {
        SCOPED_TRACE(static_cast<int>(side));
        const Vector3 far = side == Side::Left    ? Vector3{200, 0, 0}
                            : side == Side::Right ? Vector3{-200, 0, 0}
                            : side == Side::Top   ? Vector3{0, -200, 0}
                                                  : Vector3{0, 200, 0};
        AdjustAtMinDistance* adjust = Make(side, far);
        EXPECT_FALSE(adjust->SelectedAnchor->isSet());
        EXPECT_EQ(self->transform()->localPosition(), far);
    }
}

TEST_F(AdjustAtMinDistanceTest, AGrownWidgetGetsItsOriginalAnchorBack) {
    AdjustAtMinDistance* adjust = Make(Side::Left, {60, 0, 0});
    ASSERT_TRUE(adjust->SelectedAnchor->isSet());
    self->SetWidth(80);
    adjust->Check();
    EXPECT_FALSE(adjust->SelectedAnchor->isSet());  // it had no anchor at creation
    EXPECT_FLOAT_EQ(adjust->SelectedAnchor->relative, 0.0f);
    EXPECT_EQ(adjust->SelectedAnchor->absolute, 0);
}

}  // namespace
