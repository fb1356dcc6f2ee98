/*
 * Checks a path made of joined cubic segments stored in one point list. Segment n uses points 3n
 * to 3n + 3, so neighbours share an end point and two segments take seven points. Position,
 * length, velocity and direction all pick their segment this way, and a segment without enough
 * points gives a neutral result and a logged error.
 */
#include "game/traffic/bezier_curve.hpp"

#include <gtest/gtest.h>

#include "support/scene_fixture.hpp"

using engine::Debug;
using engine::LogType;
using engine::Quaternion;
using engine::Vector3;
using game::BezierCurve;

namespace {

class BezierCurveTest : public testing_support::SceneFixture {
protected:
    // The object stands at x = 100, so local and world results cannot be confused.
    BezierCurve* Make(std::vector<Vector3> points) {
        engine::GameObject* go = scene->CreateGameObject("Path");
        go->transform()->SetPosition({100, 0, 0});
        auto* c = go->AddComponent<BezierCurve>();
        c->Points = std::move(points);
        return c;
    }
};

}  // namespace

TEST_F(BezierCurveTest, DefaultsOfTheDisplaySettings) {
    BezierCurve c;
    EXPECT_TRUE(c.Points.empty());
    EXPECT_EQ(c.DisplayMargin, 5);
    EXPECT_EQ(c.DisplayCenter, 5);
    EXPECT_FLOAT_EQ(c.OpacityOfHidden, 0.25f);
    EXPECT_FALSE(c.ScriptDisabled || c.IsPlayerPath || c.DrawLinkLines);
}

TEST_F(BezierCurveTest, TeleportSegmentsNeedZeroControlPointsAfterTheFirst) {
    // Segment 0 has zero control points but is the first, so it does not count. Segment 1 uses
    // points 3 to 6, whose controls are zero and 0.000001, close enough to zero. Segment 2 has
    // controls at x = 1 and 2.
    BezierCurve* c = Make(
        {{0, 0, 0}, {}, {}, {3, 0, 0}, {}, {0.000001f, 0, 0}, {9, 0, 0}, {1, 0, 0}, {2, 0, 0}, {9, 0, 0}});
    EXPECT_FALSE(c->IsTeleportPoint(0));
    EXPECT_TRUE(c->IsTeleportPoint(1));
    EXPECT_FALSE(c->IsTeleportPoint(2));
}

TEST_F(BezierCurveTest, SegmentsAddOnlyTheWorldPosition) {
    BezierCurve* c = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 1}, {3, 0, 2}, {3, 0, 3}});
    // The turn must have no effect: local (3, 0, 1.5) becomes (103, 0, 1.5), whereas applying the
    // rotation would give (101.5, 0, -3).
    c->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    Vector3 local = c->GetPoint(0.5f, 1, false);
    Vector3 world = c->GetPoint(0.5f, 1, true);
    EXPECT_NEAR(local.z, 1.5f, 1e-5f);
    EXPECT_NEAR(world.x, 103.0f, 1e-4f);
    EXPECT_NEAR(world.z, 1.5f, 1e-4f);
    // Accuracy 10 sums nine of ten equal steps, so a length of 3 gives 2.7.
    EXPECT_NEAR(c->GetLength(0, 10), 2.7f, 1e-4f);
    EXPECT_TRUE(c->GetDirection(0.5f, 1) == Quaternion::identity());
    EXPECT_TRUE(c->GetDirection(0.5f, 0) == Quaternion::Euler(0, 90, 0));
}

TEST_F(BezierCurveTest, MissingSegmentsLogAndGiveZero) {
    // Five points complete segment 0 only; segment 1 would need points up to index 6.
    BezierCurve* c = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    Debug::ClearCapture();
    EXPECT_TRUE(c->GetPoint(0.5f, 1, true) == Vector3::zero());
    EXPECT_EQ(c->GetLength(1, 10), 0.0f);
    EXPECT_TRUE(c->GetVelocity(0.5f, 1) == Vector3::zero());
    EXPECT_TRUE(c->GetDirection(0.5f, 1) == Quaternion::identity());
    // One error for each of the four calls.
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 4u);
    EXPECT_TRUE(
        Debug::CaptureContains(LogType::Error, "Invalid wanted point, there isn't enough points available!"));
}
