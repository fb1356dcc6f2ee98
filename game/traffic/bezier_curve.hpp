#pragma once
// A free-standing chain of cubic segments. Segment k runs through
// Points[3k] .. Points[3k+3]; the end of one segment starts the next.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"

namespace game {
using engine::Component;
using engine::Quaternion;
using engine::Vector3;

class BezierCurve : public Component {
public:
    // Local to the component.
    std::vector<Vector3> Points;
    // Display settings for authoring views.
    bool ScriptDisabled = false;
    bool IsPlayerPath = false;
    int DisplayMargin = 5;
    int DisplayCenter = 5;
    bool DrawLinkLines = false;
    float OpacityOfHidden = 0.25f;

    Vector3 GetPointPos(int i) const;
    // A segment after the first whose two control points are both zero marks a jump.
    bool IsTeleportPoint(int StartingPoint) const;
    // InWorldSpace adds the component's world position (not its rotation or scale).
    Vector3 GetPoint(float t, int StartingPoint, bool InWorldSpace) const;
    float GetLength(int StartingPoint, int Accuracy) const;
    Vector3 GetVelocity(float t, int StartingPoint) const;
    Quaternion GetDirection(float t, int StartingPoint) const;

private:
    // Logs and returns false when segment k has no four points.
    bool HasSegment(int StartingPoint) const;
};

}  // namespace game
