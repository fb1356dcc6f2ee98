#pragma once
// Follows a target from behind and above, easing toward its place so turns
// do not whip the view around. A stand-in until the game's camera manager
// exists.
#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace content {

class FollowCamera : public engine::Component {
public:
    engine::Ref<engine::Transform> Target;
    float Distance = 16.0f;   // behind the target
    float Height = 7.0f;      // above it
    float LookAhead = 6.0f;   // the point looked at, ahead of the target
    float FollowRate = 3.0f;  // how fast the camera closes the gap, per second

    void LateUpdate() override;
    // Jumps straight to the resting place behind the target.
    void Snap();

private:
    engine::Vector3 Wanted() const;
};

}  // namespace content
