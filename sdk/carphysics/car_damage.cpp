/*
 * Dents the car's meshes on collisions and turns the accumulated damage into a lower top speed. At
 * Awake each usable mesh is replaced by a private copy, stored beside its untouched vertices and
 * normals. Impacts move vertices of that copy, limited by their distance from the stored
 * positions, and repair writes the stored data back. Both end by updating the controller's speed
 * factor.
 */
#include "sdk/carphysics/car_damage.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collision.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_filter.hpp"
#include "sdk/carphysics/car_controller.hpp"

namespace sdk {

using engine::Vector3;

void CarDamage::Awake() {
    controller = gameObject()->GetComponent<CarController>();
    if (DeformMeshes.empty())
        for (engine::MeshFilter* f : gameObject()->GetComponentsInChildren<engine::MeshFilter>(true))
            DeformMeshes.emplace_back(f);
    for (const engine::Ref<engine::MeshFilter>& filter : DeformMeshes) {
        if (!filter || !filter->mesh) continue;
        // Meshes may be shared with other cars: dent a copy of our own.
        auto copy = std::make_shared<engine::Mesh>();
        const engine::Mesh& source = *filter->mesh;
        copy->name = source.name;
        copy->vertices = source.vertices;
        copy->normals = source.normals;
        copy->uv = source.uv;
        copy->colors = source.colors;
        copy->triangles = source.triangles;
        copy->bounds = source.bounds;
        filter->mesh = copy;
        // The last two members are copies taken before any dent; they serve as the reference for
        // the dent limit and for repair.
        meshes.push_back({filter, copy, copy->vertices, copy->normals});
    }
}

void CarDamage::OnCollisionEnter(const engine::Collision& collision) {
    const float speed = collision.relativeVelocity.magnitude();
    if (speed <= MinImpactSpeed || collision.contacts.empty()) return;
    // Contact normals point from the other side toward us: along them is into the car.
    const engine::ContactPoint& contact = collision.contacts.front();
    ApplyImpact(contact.point, contact.normal, speed);
}

void CarDamage::ApplyImpact(Vector3 point, Vector3 direction, float impactSpeed) {
    const float excess = impactSpeed - MinImpactSpeed;
    if (excess <= 0.0f) return;
    // With the defaults, a hit at 14 m/s has an excess of 10, giving a 0.1 m dent and 0.2 damage;
    // from 29 m/s on the depth stays at 0.25 m.
    const float depth = std::min(MaxDent, excess * DentPerImpactSpeed);
    for (Deformable& d : meshes) {
        // Skips a filter that is gone or has since been given another mesh, so that mesh is not
        // altered.
        if (!d.filter || d.filter->mesh != d.mesh) continue;
        engine::Transform* t = d.filter->transform();
        const Vector3 local = t->InverseTransformPoint(point);
        // Point and direction are brought into the mesh's own space, where the vertices are
        // stored.
        const Vector3 push = t->InverseTransformVector(direction.normalized());
        bool changed = false;
        for (std::size_t i = 0; i < d.mesh->vertices.size(); ++i) {
            Vector3& v = d.mesh->vertices[i];
            const float distance = (v - local).magnitude();
            if (distance >= DentRadius) continue;
            // The push fades linearly to nothing at the radius: a vertex 0.35 m away moves half
            // the depth with the default 0.7 m.
            Vector3 moved = v + push * (depth * (1.0f - distance / DentRadius));
            const Vector3 offset = moved - d.original[i];
            // The limit applies to the total offset from the original position, so repeated hits
            // cannot push a vertex ever deeper.
            if (offset.magnitude() > MaxDent) moved = d.original[i] + offset.normalized() * MaxDent;
            v = moved;
            changed = true;
        }
        if (!changed) continue;
        // The normals must follow the new shape; a mesh without normals is left without them.
        if (!d.mesh->normals.empty()) d.mesh->RecalculateNormals();
        d.mesh->MarkModified();
    }
    // Damage grows even when no vertex was within reach, and stops at 1.
    damage = std::min(1.0f, damage + excess * DamagePerImpactSpeed);
    ApplyTopSpeed();
}

void CarDamage::RepairAllDamage() {
    for (Deformable& d : meshes) {
        if (!d.mesh || d.mesh->vertices == d.original) continue;
        d.mesh->vertices = d.original;
        // The stored normals are restored, not recalculated, so the original shading returns
        // exactly.
        d.mesh->normals = d.originalNormals;
        d.mesh->MarkModified();
    }
    damage = 0.0f;
    ApplyTopSpeed();
}

void CarDamage::ApplyTopSpeed() {
    // Computed from the total damage, so repeated calls do not compound: 0.2 damage gives 0.9 of
    // the top speed, full damage 0.5.
    if (controller) controller->TopSpeedFactor = 1.0f - TopSpeedLoss * damage;
}

}  // namespace sdk
