#pragma once
// The curve of one traffic lane, on the lane's start object. Run-time callers
// only ask for a position, the length and the heading; everything they need is
// cached on the component so no scene lookup happens while traffic drives.
#include <array>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace game {
using engine::Component;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

class LaneBezierHandler : public Component {
public:
    Ref<Transform> EndPoint;
    bool IsStartPoint = false;
    // Index 0 and 1 are the control points; further entries are never evaluated.
    std::vector<Ref<Transform>> BezierPoints;
    // Authoring links to the following lanes; traffic reads the joint-lane records instead.
    std::vector<Ref<Transform>> JointLanes;
    bool IsIntersection = false;
    bool WaitForClearIntersection = false;
    bool DontWaitForThisLane = false;

    // 0 means "not computed yet".
    float CachedLength = 0.0f;
    // P0 (own position), P1, P2 (control points or zero), P3 (end point).
    std::array<Vector3, 4> CachedPoints{};
    // Headings at t = 0, 0.2, ..., 1.0; supplied with the lane data.
    std::array<Quaternion, 6> CachedDir{};

    void Awake() override;

    Vector3 GetPoint(int i) const;
    // 0 moves this object, 1 and 2 the control points, 3 the end point.
    void SetPoint(int i, Vector3 NewPos);
    void UpdateCachedPoints();

    // Curve form unless UseBezierCurve is false; the straight form extrapolates past the ends.
    Vector3 GetPosition(float t, bool UseBezierCurve) const;
    Vector3 GetVelocity(float t) const;
    // The cached heading nearest to t (halves round to even).
    Quaternion GetDirection(float t) const;
    // Computed once from the cached points; traffic passes 10.
    float GetLength(int Accuracy);

    // Authoring.
    void AddBezierPoint();
    void RemoveBezierPoint(int PointID);
    void SwapStartAndEndPositions();
    // Drops each point onto the "Road" layer below it.
    void SnapPointsToRoadSurface();

    int ControlPointCount() const { return static_cast<int>(BezierPoints.size()); }
};

}  // namespace game
