/*
 * Evaluates one lane's curve from four cached points: cubic with two or more control points,
 * quadratic with one, straight with none. UpdateCachedPoints copies the transforms' positions into
 * the cache, and position, velocity and length are worked out from that copy, so a moved transform
 * shows only after the cache is filled again. The length is kept after its first computation and
 * the headings are only looked up, so neither follows a later change of the points. The authoring
 * methods at the end edit the transforms and leave the cache as it was.
 */
#include "game/traffic/lane_bezier_handler.hpp"

#include <cmath>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "game/traffic/bezier.hpp"

namespace game {
using namespace engine;

namespace {

Vector3 PositionOf(const Ref<Transform>& t) {
    return t ? t->position() : Vector3::zero();
}

}  // namespace

void LaneBezierHandler::Awake() {
    UpdateCachedPoints();
}

Vector3 LaneBezierHandler::GetPoint(int i) const {
    if (i < 0 || i > 3) {
        Debug::LogError("LaneBezierHandler.GetPoint: index " + std::to_string(i) + " is not 0 to 3");
        return Vector3::zero();
    }
    return CachedPoints[static_cast<std::size_t>(i)];
}

void LaneBezierHandler::SetPoint(int i, Vector3 NewPos) {
    Transform* target = nullptr;
    if (i == 0)
        target = transform();
    else if (i == 1 && !BezierPoints.empty())
        target = BezierPoints[0].get();
    else if (i == 2 && BezierPoints.size() > 1)
        target = BezierPoints[1].get();
    else if (i == 3)
        target = EndPoint.get();
    if (target)
        target->SetPosition(NewPos);
    else if (i >= 0 && i <= 3)
        Debug::LogError("LaneBezierHandler.SetPoint: point " + std::to_string(i) + " is missing");
    // Points parented to this object move along with it, so all four are read again and not just
    // the one that was set.
    UpdateCachedPoints();
}

void LaneBezierHandler::UpdateCachedPoints() {
    // Without the start flag or an end point the cache keeps its old values; it is not cleared.
    if (!IsStartPoint || !EndPoint) return;
    CachedPoints[0] = transform()->position();
    CachedPoints[1] = BezierPoints.empty() ? Vector3::zero() : PositionOf(BezierPoints[0]);
    CachedPoints[2] = BezierPoints.size() < 2 ? Vector3::zero() : PositionOf(BezierPoints[1]);
    CachedPoints[3] = EndPoint->position();
}

Vector3 LaneBezierHandler::GetPosition(float t, bool UseBezierCurve) const {
    const Vector3& p0 = CachedPoints[0];
    const Vector3& p3 = CachedPoints[3];
    // The ends come straight from the cache, so a car at exactly 0 or 1 gets the stored point
    // without rounding error.
    if (t == 0.0f) return p0;
    if (t == 1.0f) return p3;
    if (UseBezierCurve) {
        std::size_t n = BezierPoints.size();
        if (n >= 2) return Bezier::GetPoint(p0, CachedPoints[1], CachedPoints[2], p3, t);
        if (n == 1) return Bezier::GetPoint(p0, CachedPoints[1], p3, t);
    }
    // Unclamped, so t = 1.2 lies a fifth of the lane's length beyond the end.
    return Vector3::LerpUnclamped(p0, p3, t);
}

// Change of position per unit of t, not per second: a straight lane 30 units long gives a vector
// of length 30 at every t.
Vector3 LaneBezierHandler::GetVelocity(float t) const {
    std::size_t n = BezierPoints.size();
    if (n >= 2)
        return Bezier::GetFirstDerivative(CachedPoints[0], CachedPoints[1], CachedPoints[2], CachedPoints[3],
                                          t);
    if (n == 1) return Bezier::GetFirstDerivative(CachedPoints[0], CachedPoints[1], CachedPoints[3], t);
    return CachedPoints[3] - CachedPoints[0];
}

Quaternion LaneBezierHandler::GetDirection(float t) const {
    // Converting NaN to an int is undefined and could give an index outside the table.
    if (!std::isfinite(t)) return Quaternion::identity();
    // Clamping keeps the index in 0 to 5. For example t = 0.34 gives 1.7, rounds to 2 and picks
    // the heading stored for 0.4.
    int index = Mathf::RoundToInt(Mathf::Clamp01(t) * 5.0f);
    return CachedDir[static_cast<std::size_t>(index)];
}

// The first call's Accuracy decides the result; later calls get the kept value whatever they pass.
// Set CachedLength to 0 to have it measured again. A length of 0 is never taken as known and is
// worked out on each call.
float LaneBezierHandler::GetLength(int Accuracy) {
    if (CachedLength > 0.0f) return CachedLength;
    std::size_t n = BezierPoints.size();
    const auto& p = CachedPoints;
    if (n >= 2)
        CachedLength = Bezier::GetLength(p[0], p[1], p[2], p[3], Accuracy);
    else if (n == 1)
        CachedLength = Bezier::GetLength(p[0], p[1], p[3], Accuracy);
    else
        CachedLength = Vector3::Distance(p[0], p[3]);
    return CachedLength;
}

void LaneBezierHandler::AddBezierPoint() {
    // The first point lands at t = 0.333 and the second at 0.666, about a third and two thirds
    // along.
    std::size_t newLength = BezierPoints.size() + 1;
    // Placed on the lane as it is before the point exists.
    Vector3 place = GetPosition(static_cast<float>(newLength) * 0.333f, true);
    GameObject* point = gameObject()->scene()->CreateGameObject("Bezier " + std::to_string(newLength - 1));
    point->transform()->SetPosition(place);
    point->transform()->SetParent(transform(), true);
    BezierPoints.emplace_back(point->transform());
}

void LaneBezierHandler::RemoveBezierPoint(int PointID) {
    if (PointID < 0 || PointID >= ControlPointCount()) {
        Debug::LogError("LaneBezierHandler.RemoveBezierPoint: no control point " + std::to_string(PointID));
        return;
    }
    // Later entries move down by one, so removing point 0 of two makes the old point 1 the new
    // point 0. An entry whose object is already gone is still erased.
    auto it = BezierPoints.begin() + PointID;
    if (Transform* t = it->get()) Object::DestroyImmediate(t->gameObject());
    BezierPoints.erase(it);
}

void LaneBezierHandler::SwapStartAndEndPositions() {
    if (!EndPoint) {
        Debug::LogError("LaneBezierHandler.SwapStartAndEndPositions: the lane has no end point");
        return;
    }
    // Detached first, since moving the start object would otherwise drag its children along.
    EndPoint->SetParent(nullptr, true);
    for (auto& p : BezierPoints)
        if (p) p->SetParent(nullptr, true);
    Vector3 start = transform()->position();
    transform()->SetPosition(EndPoint->position());
    EndPoint->SetPosition(start);
    EndPoint->SetParent(transform(), true);
    for (auto& p : BezierPoints)
        if (p) p->SetParent(transform(), true);
}

void LaneBezierHandler::SnapPointsToRoadSurface() {
    // The start object is snapped first: its children move with it, so doing it last would shift
    // points already placed.
    std::vector<Transform*> points{transform()};
    if (EndPoint) points.push_back(EndPoint.get());
    if (BezierPoints.size() >= 2 && BezierPoints[1]) points.push_back(BezierPoints[1].get());
    if (!BezierPoints.empty() && BezierPoints[0]) points.push_back(BezierPoints[0].get());
    int roadMask = LayerMask::GetMask({"Road"});
    for (Transform* p : points) {
        RaycastHit hit;
        const std::string& name = p->gameObject()->name;
        // The ray starts 10 units above the point, so a point sunk up to 10 units under the road
        // still finds it.
        if (Physics::Raycast(p->position() + Vector3(0.0f, 10.0f, 0.0f), Vector3::down(), hit, 1000.0f,
                             roadMask)) {
            p->SetPosition(hit.point);
            Debug::Log(name + " snapped to road surface!");
        } else {
            Debug::Log("Could not find any valid surfaces below " + name + " to snap to!");
        }
    }
}

}  // namespace game
