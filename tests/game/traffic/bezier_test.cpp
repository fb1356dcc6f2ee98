/*
 * Checks the static quadratic and cubic curve functions against values worked out by hand,
 * including parameters outside 0 to 1. Length is a sum of chords that stops one step short of the
 * end, and the expected values keep that.
 */
#include "game/traffic/bezier.hpp"

#include <gtest/gtest.h>

#include "engine/core/debug.hpp"
#include "lane_test_support.hpp"

using engine::Debug;
using engine::LogType;
using engine::Vector3;
using game::Bezier;

using traffic_test::ExpectNear;

TEST(Bezier, PointsAndDerivativesFollowTheFormulas) {
    Vector3 p0{0, 0, 0}, p1{0, 4, 0}, p2{4, 4, 0}, p3{4, 0, 2};
    ExpectNear(Bezier::GetPoint(p0, p1, p2, 0.5f), {1.0f, 3.0f, 0.0f});
    // The cubic weights at 0.5 are 1/8, 3/8, 3/8 and 1/8, so y = 4 * 3/8 + 4 * 3/8 = 3 and z = 2 /
    // 8 = 0.25.
    ExpectNear(Bezier::GetPoint(p0, p1, p2, p3, 0.5f), {2.0f, 3.0f, 0.25f});
    ExpectNear(Bezier::GetFirstDerivative(p0, p1, p2, 0.5f), {4.0f, 4.0f, 0.0f});
    ExpectNear(Bezier::GetFirstDerivative(p0, p1, p2, p3, 0.5f), {6.0f, 0.0f, 1.5f});
    // Points clamp t; the quadratic derivative does not, the cubic one does.
    ExpectNear(Bezier::GetPoint(p0, p1, p2, 2.0f), p2);
    ExpectNear(Bezier::GetPoint(p0, p1, p2, p3, -1.0f), p0);
    ExpectNear(Bezier::GetFirstDerivative(p0, p1, p2, 2.0f), -2.0f * (p1 - p0) + 4.0f * (p2 - p1));
    ExpectNear(Bezier::GetFirstDerivative(p0, p1, p2, p3, 2.0f), 3.0f * (p3 - p2));
}

TEST(Bezier, LengthSumsNineChordsAtAccuracyTen) {
    // Evenly spaced points on a line make distance proportional to t. Accuracy 10 reaches t = 0.9
    // and gives 9, and accuracy 2 takes a single chord to t = 0.5 and gives 5.
    Vector3 a{0, 0, 0}, b{10.0f / 3.0f, 0, 0}, c{20.0f / 3.0f, 0, 0}, d{10, 0, 0};
    EXPECT_NEAR(Bezier::GetLength(a, b, c, d, 10), 9.0f, 1e-4f);
    EXPECT_NEAR(Bezier::GetLength(a, Vector3{5, 0, 0}, d, 10), 9.0f, 1e-4f);
    EXPECT_NEAR(Bezier::GetLength(a, b, c, d, 2), 5.0f, 1e-4f);
}

TEST(Bezier, AccuracyOfOneOrLessLogsAndGivesZero) {
    // One is refused along with zero and negative values, and each overload logs its own error.
    for (int accuracy : {1, 0, -3}) {
        Debug::ClearCapture();
        EXPECT_EQ(Bezier::GetLength({}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, accuracy), 0.0f);
        EXPECT_EQ(Bezier::GetLength({}, {1, 0, 0}, {2, 0, 0}, accuracy), 0.0f);
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 2u);
        EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "GetLength accuracy must be higher than 1!"));
    }
}
