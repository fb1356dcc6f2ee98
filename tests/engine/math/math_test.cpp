/*
 * Checks the scalar helpers, quaternions, vectors, matrices and random source. Many cases compare
 * fixed inputs with known results; others reach one result by two routes, such as a matrix against
 * the scale, rotation and offset it is built from. Angles are in degrees, in a left-handed frame
 * with x right, y up and z forward.
 */
#include <gtest/gtest.h>

#include "engine/math/geometry.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/random.hpp"

using namespace engine;

namespace {

// Compares by component with an absolute tolerance, so a failure names the axis. Checks on Euler
// angles pass a wider one, as converting to a quaternion and back loses precision.
void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Mathf, RoundToIntRoundsHalvesToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {3.49f, 3}, {3.51f, 4}};
    // Halves go to the even neighbour, so 1.5 and 2.5 both give 2. Adding 0.5 and cutting off
    // would turn 2.5 into 3.
    for (auto c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

TEST(Mathf, AngleHelpersWrapAcrossZero) {
    // The short way round is taken: 10 - 350 = -340 is the same turn as +20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // An exact half turn could go either way; it is reported as +180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    // The result is not wrapped back: 350 + 0.5 * 20 is 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f);  // clamped
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
}

TEST(Mathf, NormalizeAngleFollowsTheGameRule) {
    // Results lie above -180 and up to 180 inclusive: 181 becomes -179, while 540 loses one turn
    // and stays at 180.
    struct Case {
        float in, out;
    } cases[] = {{-90.0f, -90.0f}, {270.0f, -90.0f}, {540.0f, 180.0f}, {181.0f, -179.0f},
                 {-720.0f, 0.0f},  {360.0f, 0.0f},   {180.0f, 180.0f}, {725.0f, 5.0f}};
    for (auto c : cases) EXPECT_NEAR(Mathf::NormalizeAngle(c.in), c.out, 1e-3f) << c.in;
    // NaN becomes 0, so it does not spread into whatever uses the angle.
    EXPECT_EQ(Mathf::NormalizeAngle(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(Mathf, LerpClampsAndUnclampedDoesNot) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    // Equal ends would mean dividing by zero; the answer is defined as 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // Unlike fmod, a negative input wraps up into the range: -1 + 360 = 359.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 360.0f), 359.0f);
    // The value turns round at 2, so 3 is one step back from there, at 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Yaw turns forward to the right in a left-handed frame.
    ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Positive pitch tips forward down.
    ExpectVec(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    // Positive roll turns right into up... in a left-handed frame right goes to up.
    ExpectVec(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // Order: z first, then x, then y.
    Quaternion composed =
        Quaternion::Euler(0, 30, 0) * Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 10);
    // A product applies its rightmost factor to a vector first, so the z rotation stands last in
    // the expression.
    EXPECT_TRUE(composed == Quaternion::Euler(20, 30, 10));
}

TEST(Quaternion, EulerAnglesRoundTripIn0To360) {
    // Every pitch here is within 90 degrees of level (350 is -10, 300 is -60). Past that, the same
    // rotation has a second set of angles and the numbers need not come back as they went in.
    Vector3 cases[] = {{10, 20, 30}, {350, 5, 0}, {0, 270, 45}, {80, 190, 300}, {300, 45, 359}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(e)) << e.x << "," << e.y << "," << e.z;
        ExpectVec(back, e, 2e-3f);
    }
    Vector3 neg = Quaternion::Euler(-10, -20, -30).eulerAngles();
    ExpectVec(neg, {350, 340, 330}, 2e-3f);
}

TEST(Quaternion, LookRotationPointsForwardAlongTheDirection) {
    Quaternion q = Quaternion::LookRotation({1, 0, 0});
    ExpectVec(q * Vector3::forward(), {1, 0, 0});
    ExpectVec(q * Vector3::up(), {0, 1, 0});
    EXPECT_NEAR(q.eulerAngles().y, 90.0f, 1e-3f);
    // Straight down is parallel to the up axis, which leaves the roll open, so only the forward
    // direction is checked.
    Quaternion down = Quaternion::LookRotation({0, -1, 0});
    ExpectVec(down * Vector3::forward(), {0, -1, 0});
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
}

TEST(Quaternion, SlerpAngleAndInverse) {
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Slerp(a, b, 2.0f).eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(Quaternion::Inverse(b) * b == Quaternion::identity());
    EXPECT_NEAR(Quaternion::RotateTowards(a, b, 30.0f).eulerAngles().y, 30.0f, 1e-3f);
    ExpectVec(Quaternion::FromToRotation(Vector3::up(), Vector3::forward()) * Vector3::up(),
              Vector3::forward());
}

TEST(Vector3, HelpersMatchKnownValues) {
    ExpectVec(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90.0f);
    // Turning from forward to right about up is positive, the same sense as a positive yaw.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle({0, 0, 1}, {1, 0, 0}, Vector3::up()), 90.0f);
    ExpectVec(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.0f), {3, 0, 0});
    // The step of 3 is longer than the distance of 1, so it stops at the target instead of passing
    // it.
    ExpectVec(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3.0f), {1, 0, 0});
    ExpectVec(Vector3::ProjectOnPlane({1, 1, 0}, Vector3::up()), {1, 0, 0});
    // Too short to have a usable direction, the vector gives zero instead of being blown up to
    // unit length.
    ExpectVec(Vector3{1e-6f, 0, 0}.normalized(), Vector3::zero());
    ExpectVec(Vector3::Lerp({0, 0, 0}, {2, 2, 2}, 3.0f), {2, 2, 2});
}

TEST(Matrix4x4, TrsAndInverseAgree) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    Vector3 p{0.5f, -1.0f, 4.0f};
    Vector3 world = m.MultiplyPoint3x4(p);
    // Scale is applied first, then rotation, then the offset; this does the same by hand.
    ExpectVec(world, Vector3{1, 2, 3} + Quaternion::Euler(10, 20, 30) * (p * 2.0f));
    ExpectVec(m.inverse().MultiplyPoint3x4(world), p);
}

TEST(Random, RangesFollowTheEngine) {
    RandomSource r(7);
    // The bounds alone would also pass if 0 never came up, so this records that the lower end is
    // reachable.
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // max excluded
        sawMin |= v == 0;
        // Float arguments pick the other overload, whose upper end may be returned.
        float f = r.Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty integer range gives its lower end.
    EXPECT_EQ(r.Range(5, 5), 5);
    // Equal seeds must give equal sequences, which is what makes a run repeatable.
    RandomSource a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}
