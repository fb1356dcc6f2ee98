/*
 * Checks a lane that runs from its own transform to an end transform and is straight, quadratic or
 * cubic depending on whether it has zero, one or two control points. Queries read cached points,
 * where index 0 is the start and 3 the end, so moving a transform shows up after
 * UpdateCachedPoints. The length is cached as well, separately from the points. The editing calls
 * add, remove, swap and snap the transforms themselves, and the tests check which of them leave
 * the caches as they were.
 */
#include "game/traffic/lane_bezier_handler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/layer_mask.hpp"
#include "engine/physics/box_collider.hpp"
#include "lane_test_support.hpp"
#include "support/scene_fixture.hpp"

using engine::Debug;
using engine::LogType;
using engine::Quaternion;
using engine::Vector3;
using game::LaneBezierHandler;
using traffic_test::ExpectNear;
using traffic_test::MakeLane;

namespace {

class LaneBezierHandlerTest : public testing_support::SceneFixture {
protected:
    // One lane of each degree with the same ends, so results differ through the control points
    // alone.
    LaneBezierHandler* Straight() { return MakeLane(*scene, {0, 0, 0}, {10, 0, 0}); }
    LaneBezierHandler* Quadratic() { return MakeLane(*scene, {0, 0, 0}, {10, 0, 0}, {{5, 0, 5}}); }
    LaneBezierHandler* Cubic() { return MakeLane(*scene, {0, 0, 0}, {10, 0, 0}, {{0, 0, 5}, {10, 0, 5}}); }
};

}  // namespace

TEST_F(LaneBezierHandlerTest, EndsAreExactForEveryDegreeAndForm) {
    for (LaneBezierHandler* lane : {Straight(), Quadratic(), Cubic()}) {
        for (bool curve : {true, false}) {
            Vector3 a = lane->GetPosition(0.0f, curve), b = lane->GetPosition(1.0f, curve);
            // Compared exactly, not within a tolerance: the ends must come out without rounding
            // error in both the curved and the straight form.
            EXPECT_EQ(a.x, 0.0f);
            EXPECT_EQ(b.x, 10.0f);
            EXPECT_EQ(b.z, 0.0f);
        }
    }
}

TEST_F(LaneBezierHandlerTest, StraightFormExtrapolatesWhileCurvesStayAtTheEnd) {
    ExpectNear(Straight()->GetPosition(1.5f, true), {15, 0, 0});
    ExpectNear(Cubic()->GetPosition(1.5f, true), {10, 0, 0});
    ExpectNear(Quadratic()->GetPosition(1.5f, true), {10, 0, 0});
    // Distant cars use the chord even on a curved lane.
    ExpectNear(Cubic()->GetPosition(0.5f, false), {5, 0, 0});
    // At 0.5 the two cubic controls weigh 3/8 each, so z = 5 * 3/8 * 2 = 3.75; the single
    // quadratic control weighs 1/2 and gives 2.5.
    ExpectNear(Cubic()->GetPosition(0.5f, true), {5, 0, 3.75f});
    ExpectNear(Quadratic()->GetPosition(0.5f, true), {5, 0, 2.5f});
}

TEST_F(LaneBezierHandlerTest, HeadingIndexRoundsHalvesToEven) {
    LaneBezierHandler* lane = Straight();
    // A straight lane has one heading throughout, so the six slots are overwritten with yaws from
    // 0 to 50 degrees to reveal which slot is read.
    for (int i = 0; i < 6; ++i)
        lane->CachedDir[static_cast<std::size_t>(i)] = Quaternion::Euler(0, 10.0f * i, 0);
    struct Case {
        float t;
        int index;
    };
    // The slot is t * 5, rounded and kept within 0 to 5. For example 0.5 gives 2.5 and goes to 2,
    // while 0.3 gives 1.5 and also goes to 2. Rounding halves up would give 3 for 0.5 and 5 for
    // 0.9.
    for (Case c : {Case{0.1f, 0}, Case{0.3f, 2}, Case{0.5f, 2}, Case{0.7f, 4}, Case{0.9f, 4}, Case{-2.0f, 0},
                   Case{1.0f, 5}, Case{7.0f, 5}}) {
        EXPECT_TRUE(lane->GetDirection(c.t) == lane->CachedDir[static_cast<std::size_t>(c.index)]) << c.t;
    }
    EXPECT_TRUE(lane->GetDirection(std::numeric_limits<float>::quiet_NaN()) == Quaternion::identity());
    // Infinity is not treated as a large t, which would be clamped to slot 5 and its 50 degrees;
    // it gives no rotation.
    EXPECT_TRUE(lane->GetDirection(std::numeric_limits<float>::infinity()) == Quaternion::identity());
}

TEST_F(LaneBezierHandlerTest, LengthIsSampledOnceAndKept) {
    LaneBezierHandler* cubic =
        MakeLane(*scene, {0, 0, 0}, {10, 0, 0}, {{10.0f / 3, 0, 0}, {20.0f / 3, 0, 0}});
    // Nine of ten equal chords over a distance of 10.
    EXPECT_NEAR(cubic->GetLength(10), 9.0f, 1e-4f);
    // Straight lanes use the full distance.
    EXPECT_FLOAT_EQ(Straight()->GetLength(10), 10.0f);
    // Moving a point later does not change the cached length.
    cubic->SetPoint(3, {100, 0, 0});
    // The cached 9 is returned although the end point now lies at 100, so whoever moves points
    // cannot rely on GetLength to notice.
    EXPECT_NEAR(cubic->GetLength(10), 9.0f, 1e-4f);
    ExpectNear(cubic->GetPoint(3), {100, 0, 0});
}

TEST_F(LaneBezierHandlerTest, ZeroLengthIsRecomputedEveryCall) {
    LaneBezierHandler* cubic = Cubic();
    Debug::ClearCapture();
    EXPECT_EQ(cubic->GetLength(1), 0.0f);
    // A result of zero does not count as cached, so the second call samples again and logs again.
    // That also lets a later call with a valid accuracy succeed.
    EXPECT_EQ(cubic->GetLength(1), 0.0f);
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 2u);
    EXPECT_GT(cubic->GetLength(10), 0.0f);
}

TEST_F(LaneBezierHandlerTest, VelocityByDegree) {
    // The straight lane gives end minus start at any t. At t = 0 the quadratic gives 2 * (p1 - p0)
    // = (10, 0, 10) and the cubic 3 * (p1 - p0) = (0, 0, 15).
    ExpectNear(Straight()->GetVelocity(0.3f), {10, 0, 0});
    ExpectNear(Quadratic()->GetVelocity(0.0f), {10, 0, 10});
    ExpectNear(Cubic()->GetVelocity(0.0f), {0, 0, 15});
}

TEST_F(LaneBezierHandlerTest, OnlyAStartPointWithAnEndRefreshesItsPoints) {
    LaneBezierHandler* lane = Straight();
    lane->IsStartPoint = false;
    lane->EndPoint->SetPosition({50, 0, 0});
    // Without the start flag this call does nothing, so the cached end stays at 10 even though the
    // transform has moved to 50.
    lane->UpdateCachedPoints();
    ExpectNear(lane->GetPoint(3), {10, 0, 0});
    lane->IsStartPoint = true;
    lane->UpdateCachedPoints();
    ExpectNear(lane->GetPoint(3), {50, 0, 0});
    Debug::ClearCapture();
    // Valid indices end at 3; beyond that the result is zero with one error.
    ExpectNear(lane->GetPoint(4), {0, 0, 0});
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u);
}

TEST_F(LaneBezierHandlerTest, CachedPointsFillWhenAwakened) {
    engine::GameObject* root = scene->CreateGameObject("Lane");
    auto* lane = root->AddComponent<LaneBezierHandler>();
    // The flag and the end are set before the scene awakens, because the cache is filled from them
    // at that moment.
    lane->IsStartPoint = true;
    engine::GameObject* end = scene->CreateGameObject("End", root->transform());
    end->transform()->SetPosition({0, 0, 7});
    lane->EndPoint = end->transform();
    scene->Awaken();
    ExpectNear(lane->GetPoint(3), {0, 0, 7});
}

TEST_F(LaneBezierHandlerTest, AddedPointsAreNamedFromZeroAndPlacedOnTheOldLane) {
    LaneBezierHandler* lane = MakeLane(*scene, {0, 0, 0}, {0, 0, 30});
    lane->AddBezierPoint();
    ASSERT_EQ(lane->BezierPoints.size(), 1u);
    EXPECT_EQ(lane->BezierPoints[0]->gameObject()->name, "Bezier 0");
    EXPECT_EQ(lane->BezierPoints[0]->parent(), lane->transform());
    // The first point goes to t = 0.333 of the straight lane: 0.333 * 30 = 9.99.
    ExpectNear(lane->BezierPoints[0]->position(), {0, 0, 9.99f});
    // Refreshes the cache so that the second point is placed on the lane that already bends
    // through the first.
    lane->UpdateCachedPoints();
    lane->AddBezierPoint();
    ASSERT_EQ(lane->BezierPoints.size(), 2u);
    EXPECT_EQ(lane->BezierPoints[1]->gameObject()->name, "Bezier 1");
    // The quadratic lane through the first point at t = 0.666.
    float t = 0.666f, u = 1 - t;
    // Works out to about 4.44 + 13.31 = 17.75, which differs from the 19.98 that t = 0.666 would
    // give on the straight lane.
    ExpectNear(lane->BezierPoints[1]->position(), {0, 0, 2 * u * t * 9.99f + t * t * 30});
}

TEST_F(LaneBezierHandlerTest, RemovingAPointDestroysItAndKeepsTheOrder) {
    LaneBezierHandler* lane = MakeLane(*scene, {0, 0, 0}, {0, 0, 30}, {{0, 0, 1}, {0, 0, 2}});
    // These references turn false once their object is destroyed, which makes the removal visible
    // without touching freed memory.
    engine::Ref<engine::Transform> first = lane->BezierPoints[0];
    engine::Ref<engine::Transform> second = lane->BezierPoints[1];
    lane->RemoveBezierPoint(0);
    EXPECT_FALSE(first);
    ASSERT_EQ(lane->BezierPoints.size(), 1u);
    EXPECT_TRUE(lane->BezierPoints[0] == second);
    Debug::ClearCapture();
    // An index past the end removes nothing and logs one error.
    lane->RemoveBezierPoint(5);
    EXPECT_EQ(lane->BezierPoints.size(), 1u);
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u);
}

TEST_F(LaneBezierHandlerTest, SwapExchangesTheEndsAndKeepsControlPoints) {
    LaneBezierHandler* lane = MakeLane(*scene, {1, 0, 0}, {1, 0, 20}, {{3, 0, 5}, {3, 0, 15}});
    // The end and control points are children of the start, so moving the start would carry them
    // along. The swap has to leave the control points at their world positions, in their order and
    // under the same parent.
    lane->SwapStartAndEndPositions();
    ExpectNear(lane->transform()->position(), {1, 0, 20});
    ExpectNear(lane->EndPoint->position(), {1, 0, 0});
    ExpectNear(lane->BezierPoints[0]->position(), {3, 0, 5});
    ExpectNear(lane->BezierPoints[1]->position(), {3, 0, 15});
    EXPECT_EQ(lane->EndPoint->parent(), lane->transform());
    EXPECT_EQ(lane->BezierPoints[1]->parent(), lane->transform());
}

TEST_F(LaneBezierHandlerTest, SnappingDropsPointsOntoTheRoadLayer) {
    int road = engine::LayerMask::NameToLayer("Road");
    // The layer table is shared, so "Road" is registered here if no one has done so yet.
    if (road < 0) {
        road = 20;
        engine::LayerMask::SetLayerName(road, "Road");
    }
    engine::GameObject* ground = scene->CreateGameObject("Ground");
    ground->layer = road;
    // The box is 2 high and centred at y = -1, which puts its top at y = 0. It reaches x = 20, so
    // the control point at x = 50 has nothing below it.
    ground->transform()->SetPosition({0, -1, 0});
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->size = {40, 2, 40};
    engine::GameObject* wall = scene->CreateGameObject("NotRoad");
    // Sits between the lane's start at y = 5 and the ground, but not on the road layer. A search
    // that ignored layers would stop at its top, y = 3.5.
    wall->transform()->SetPosition({0, 3, 0});
    wall->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    LaneBezierHandler* lane = MakeLane(*scene, {0, 5, 0}, {10, 8, 0}, {{50, 7, 0}});
    scene->Awaken();
    Debug::ClearCapture();
    lane->SnapPointsToRoadSurface();
    EXPECT_NEAR(lane->transform()->position().y, 0.0f, 1e-4f);
    // The end first drops from 8 to 3 with its parent and is then snapped to the surface itself.
    EXPECT_NEAR(lane->EndPoint->position().y, 0.0f, 1e-4f);
    // Children follow their start object down by 5; the far control point finds no road.
    EXPECT_NEAR(lane->BezierPoints[0]->position().y, 2.0f, 1e-4f);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Log, "Lane snapped to road surface!"));
    EXPECT_TRUE(
        Debug::CaptureContains(LogType::Log, "Could not find any valid surfaces below Bezier 0 to snap to!"));
    // Cached points are left alone.
    EXPECT_NEAR(lane->GetPoint(0).y, 5.0f, 1e-4f);
}
