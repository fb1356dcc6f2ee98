/*
 * Turns a wheel's ground contact into a strip of quads, one edge at a time. Each LateUpdate reads
 * the contact, works out the slip's intensity and, once the wheel has moved far enough, hands the
 * ring a quad from the remembered edge to the new one. hasEdge says whether that remembered edge
 * may be joined to.
 */
#include "sdk/skidmarks/skidmark_emitter.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/math/mathf.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "sdk/skidmarks/skidmark_ring.hpp"

namespace sdk {

using namespace engine;

float SkidmarkEmitter::Intensity(float forwardSlip, float sidewaysSlip, float threshold, float full) {
    float slip = std::max(std::fabs(forwardSlip), std::fabs(sidewaysSlip));
    if (slip < threshold) return 0.0f;
    if (full <= threshold) return 1.0f;
    return Mathf::Clamp01((slip - threshold) / (full - threshold) * 0.8f + 0.2f);
}

void SkidmarkEmitter::Awake() {
    wheel = GetComponent<WheelCollider>();
    if (gameObject()->scene()) ring = SkidmarkRing::For(*gameObject()->scene());
}

void SkidmarkEmitter::OnDisable() {
    hasEdge = false;
}

void SkidmarkEmitter::LateUpdate() {
    WheelHit hit;
    if (!wheel || !ring || !wheel->GetGroundHit(hit)) {
        hasEdge = false;
        return;
    }
    float intensity = Intensity(hit.forwardSlip, hit.sidewaysSlip, SlipThreshold, FullSlip);
    if (intensity <= 0.0f) {
        hasEdge = false;
        return;
    }
    Vector3 centre = hit.point + hit.normal * GroundOffset;
    Vector3 half = hit.sidewaysDir * (Width * 0.5f);
    if (!hasEdge) {
        lastCentre = centre;
        lastLeft = centre - half;
        lastRight = centre + half;
        hasEdge = true;
        return;
    }
    // The remembered edge stays put here, so short steps add up over frames until they reach
    // MinDistance.
    if ((centre - lastCentre).sqrMagnitude() < MinDistance * MinDistance) return;
    // A jump (a teleport, a wrap of the world) starts a new strip rather than a long quad across it.
    if ((centre - lastCentre).sqrMagnitude() > 25.0f) {
        lastCentre = centre;
        lastLeft = centre - half;
        lastRight = centre + half;
        return;
    }
    Vector3 left = centre - half;
    Vector3 right = centre + half;
    ring->Add(lastLeft, lastRight, left, right, intensity);
    lastCentre = centre;
    lastLeft = left;
    lastRight = right;
}

}  // namespace sdk
