#pragma once
// Dents from impacts: a hit faster than MinImpactSpeed pushes the body
// meshes in around the first contact point, deeper for harder hits, and
// adds to Damage, which lowers the controller's top speed. RepairAllDamage
// puts every vertex back and restores the top speed.
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

namespace sdk {

class CarController;

class CarDamage : public engine::Component {
public:
    // The meshes that dent; every mesh under the car when empty at creation.
    std::vector<engine::Ref<engine::MeshFilter>> DeformMeshes;
    float MinImpactSpeed = 4.0f;       // m/s of relative velocity
    float DentRadius = 0.7f;           // m around the contact
    float DentPerImpactSpeed = 0.01f;  // m of dent per m/s above the minimum
    float MaxDent = 0.25f;             // m any vertex may move in all
    float DamagePerImpactSpeed = 0.02f;
    float TopSpeedLoss = 0.5f;  // share of the top speed a wrecked car loses

    float Damage() const { return damage; }  // 0 ... 1
    // Dents at a world point, pushed along a world direction (into the car).
    void ApplyImpact(engine::Vector3 point, engine::Vector3 direction, float impactSpeed);
    void RepairAllDamage();

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    struct Deformable {
        engine::Ref<engine::MeshFilter> filter;
        std::shared_ptr<engine::Mesh> mesh;  // the car's own copy
        std::vector<engine::Vector3> original;
        std::vector<engine::Vector3> originalNormals;
    };
    void ApplyTopSpeed();

    engine::Ref<CarController> controller;
    std::vector<Deformable> meshes;
    float damage = 0.0f;
};

}  // namespace sdk
