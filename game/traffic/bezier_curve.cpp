/*
 * Maps a segment number to four neighbouring entries in Points and passes them to the Bezier
 * functions. The queries by segment go through HasSegment first and give a neutral value when it
 * fails, so callers cannot tell a failed point lookup from a real point at zero.
 */
#include "game/traffic/bezier_curve.hpp"

#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "game/traffic/bezier.hpp"

namespace game {
using namespace engine;

Vector3 BezierCurve::GetPointPos(int i) const {
    if (i < 0 || i >= static_cast<int>(Points.size())) {
        Debug::LogError("BezierCurve.GetPointPos: no point " + std::to_string(i));
        return Vector3::zero();
    }
    return Points[static_cast<std::size_t>(i)];
}

bool BezierCurve::HasSegment(int StartingPoint) const {
    long long k3 = 3LL * StartingPoint;
    // Seven points hold segments 0 and 1: segment 1 ends at index 6, while segment 2 would need
    // index 9. The signed 64-bit arithmetic keeps an empty list from wrapping around and a large
    // number from overflowing.
    if (StartingPoint < 0 || k3 + 3 > static_cast<long long>(Points.size()) - 1) {
        Debug::LogError("Invalid wanted point, there isn't enough points available!");
        return false;
    }
    return true;
}

// Unlike HasSegment this stays silent when points are missing. The other queries do not test for a
// jump and would evaluate it as an ordinary curve.
bool BezierCurve::IsTeleportPoint(int StartingPoint) const {
    if (StartingPoint <= 0) return false;
    std::size_t k3 = 3u * static_cast<std::size_t>(StartingPoint);
    if (k3 + 2 >= Points.size()) return false;
    return Points[k3 + 1] == Vector3::zero() && Points[k3 + 2] == Vector3::zero();
}

Vector3 BezierCurve::GetPoint(float t, int StartingPoint, bool InWorldSpace) const {
    if (!HasSegment(StartingPoint)) return Vector3::zero();
    std::size_t k3 = 3u * static_cast<std::size_t>(StartingPoint);
    Vector3 p = Bezier::GetPoint(Points[k3], Points[k3 + 1], Points[k3 + 2], Points[k3 + 3], t);
    if (InWorldSpace && transform()) p += transform()->position();
    return p;
}

float BezierCurve::GetLength(int StartingPoint, int Accuracy) const {
    if (!HasSegment(StartingPoint)) return 0.0f;
    std::size_t k3 = 3u * static_cast<std::size_t>(StartingPoint);
    return Bezier::GetLength(Points[k3], Points[k3 + 1], Points[k3 + 2], Points[k3 + 3], Accuracy);
}

Vector3 BezierCurve::GetVelocity(float t, int StartingPoint) const {
    if (!HasSegment(StartingPoint)) return Vector3::zero();
    std::size_t k3 = 3u * static_cast<std::size_t>(StartingPoint);
    // No world offset is needed, since moving the component does not change the derivative.
    return Bezier::GetFirstDerivative(Points[k3], Points[k3 + 1], Points[k3 + 2], Points[k3 + 3], t);
}

Quaternion BezierCurve::GetDirection(float t, int StartingPoint) const {
    Vector3 v = GetVelocity(t, StartingPoint);
    // A zero vector has no direction to look along; it comes from a missing segment or from
    // coinciding points.
    if (v == Vector3::zero()) return Quaternion::identity();
    return Quaternion::LookRotation(v.normalized());
}

}  // namespace game
