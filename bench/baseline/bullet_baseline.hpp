#pragma once
// The physics benchmark's workload on bare Bullet, with no engine layer on
// top: a static height-field tile and road mesh, kinematic boxes moved each
// step and one dynamic body carried by ray-cast springs. Benchmarks run it
// beside PhysicsWorld to show what the engine layer costs.
#include <memory>
#include <vector>

#include "engine/math/quaternion.hpp"
#include "engine/math/vector3.hpp"
#include "engine/physics/collision_mesh.hpp"

namespace engine {

class BulletBaseline {
public:
    struct Terrain {
        Vector3 corner;
        Vector3 size;
        int resolution = 0;
        std::vector<float> heights;  // normalised, times size.y
    };
    struct Road {
        Vector3 position;
        CollisionMesh mesh;
    };

    BulletBaseline(const Terrain& terrain, const Road& road);
    ~BulletBaseline();
    BulletBaseline(const BulletBaseline&) = delete;
    BulletBaseline& operator=(const BulletBaseline&) = delete;

    int AddKinematicBox(Vector3 position, Vector3 size);
    void MoveKinematic(int index, Vector3 position);
    // A dynamic box with wheel rays at the given body-local points.
    void AddVehicle(Vector3 position, Vector3 size, float mass, const std::vector<Vector3>& wheelPoints,
                    float rayLength);
    // One step: wheel rays and spring impulses on the vehicle, then Bullet's step.
    void Step(float h);
    bool RaycastTerrain(Vector3 from, Vector3 to, Vector3& point);
    bool RaycastRoad(Vector3 from, Vector3 to, Vector3& point);
    Vector3 VehiclePosition() const;

private:
    bool Cast(Vector3 from, Vector3 to, int group, Vector3& point);
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
