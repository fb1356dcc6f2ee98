#pragma once
// Tyre marks from the wheel collider on the same object: while enabled and
// the wheel is on the ground and slipping, it lays a strip of quads on the
// ground under the contact into the scene's SkidmarkRing. Disabling it (or
// the wheel leaving the ground, or the slip falling away) ends the strip.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class WheelCollider;
}

namespace sdk {

class SkidmarkRing;

class SkidmarkEmitter : public engine::Component {
public:
    float Width = 0.18f;          // m, the tyre's print
    float MinDistance = 0.25f;    // m between two edges of a strip
    float SlipThreshold = 0.25f;  // slip below this leaves no mark
    float FullSlip = 0.9f;        // slip at which a mark is fully dark
    float GroundOffset = 0.02f;   // m above the contact, against z-fighting

    // How strongly the last contact slid: 0 ... 1 (0 below the threshold).
    static float Intensity(float forwardSlip, float sidewaysSlip, float threshold, float full);
    bool isLaying() const { return hasEdge; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::Ref<engine::WheelCollider> wheel;
    engine::Ref<SkidmarkRing> ring;
    engine::Vector3 lastLeft, lastRight, lastCentre;
    bool hasEdge = false;
};

}  // namespace sdk
