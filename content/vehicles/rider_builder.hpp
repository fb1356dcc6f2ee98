#pragma once
// The motorbike's rider: a skeleton of pelvis, spine, head, upper and lower
// arms and legs, each bone running along its own Y with its visible part and
// a ragdoll body (capsule, ball joints, hinged elbows and knees), seated on
// the motorbike by the rider skeleton's pose and an animator whose hands and
// feet reach goal points on the grips and pegs.
#include "engine/core/object.hpp"
#include "game/vehicles/bike_animation.hpp"

namespace engine {
class Material;
class Transform;
}  // namespace engine

namespace content {

struct RiderLook {
    std::shared_ptr<engine::Material> suit, helmet, visor, gloves;
};

struct RiderBuilder {
    struct Built {
        engine::Transform* Root = nullptr;
        engine::Transform* Pelvis = nullptr;
        game::BikeAnimation::IKPointsClass IKPoints;
    };

    // The rider under `mainBody` (the motorbike's visible body, origin at the rear axle) with its
    // hands on grips under `handlebar` and feet on pegs, all on `layer`.
    static Built Build(engine::Transform* mainBody, engine::Transform* handlebar, const RiderLook& look,
                       int layer);
};

}  // namespace content
