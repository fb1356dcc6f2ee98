/*
 * Builds a Bullet world from a height-field tile and a road mesh, then steps kinematic boxes and
 * one sprung box through it. The constructor makes the static ground, and the Add methods put
 * bodies on top of it. Each Step casts the wheel rays against that ground, turns the hits into
 * impulses and then lets Bullet integrate. Terrain and road carry separate collision groups, which
 * lets the wheel rays and the public ray casts choose what they can hit. Bullet holds raw pointers
 * to shapes, height samples and mesh arrays, so Impl owns them all for as long as the world uses
 * them.
 */
#include "bench/baseline/bullet_baseline.hpp"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {
namespace {

// Same numbers both ways, as the engine passes them.
btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

}  // namespace

namespace {

// These bits lie above Bullet's built-in filter groups, which end at 1 << 5, so a ray masked with
// them meets no box added with the default groups.
constexpr int TerrainGroup = 1 << 6;
constexpr int RoadGroup = 1 << 7;

}  // namespace

struct BulletBaseline::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Holds pointers to the four members above, so it must be declared after them: it is then
    // built last and destroyed before them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // The height-field shape reads these samples in place. Resizing the vector after the shape is
    // built would leave the shape with a dangling pointer.
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    btCollisionObject terrain;
    std::vector<btVector3> roadVertices;
    std::vector<int> roadIndices;
    std::unique_ptr<btTriangleIndexVertexArray> roadArray;
    std::unique_ptr<btBvhTriangleMeshShape> roadShape;
    btCollisionObject road;

    // Shapes of the kinematic boxes and of the vehicle alike. Bodies keep raw pointers to them,
    // and unique_ptr keeps those addresses fixed when the vector grows.
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<std::unique_ptr<btRigidBody>> kinematic;
    std::unique_ptr<btRigidBody> vehicle;
    std::vector<btVector3> wheels;
    float rayLength = 1.0f;

    // The bodies and shapes are declared after world and so die before it. They are taken out
    // here, while both sides are still alive.
    ~Impl() {
        for (auto& b : kinematic) world.removeRigidBody(b.get());
        if (vehicle) world.removeRigidBody(vehicle.get());
        world.removeCollisionObject(&terrain);
        world.removeCollisionObject(&road);
    }
};

BulletBaseline::BulletBaseline(const Terrain& t, const Road& r) : impl(std::make_unique<Impl>()) {
    Impl& w = *impl;
    w.world.setGravity(btVector3(0, -9.81f, 0));
    w.heights.resize(t.heights.size());
    float lo = 0.0f, hi = 0.0f;
    for (std::size_t i = 0; i < t.heights.size(); ++i) {
        w.heights[i] = t.heights[i] * t.size.y;
        // The first sample seeds both bounds, so a tile lying wholly above or below zero still
        // gets its true range.
        lo = i == 0 ? w.heights[i] : std::min(lo, w.heights[i]);
        hi = i == 0 ? w.heights[i] : std::max(hi, w.heights[i]);
    }
    // The samples span resolution - 1 cells: 129 samples over 256 units are 2 units apart. The
    // resolution must be at least 2.
    float sx = t.size.x / float(t.resolution - 1), sz = t.size.z / float(t.resolution - 1);
    w.terrainShape = std::make_unique<btHeightfieldTerrainShape>(t.resolution, t.resolution, w.heights.data(),
                                                                 lo, hi, 1, false);
    w.terrainShape->setLocalScaling(btVector3(sx, 1, sz));
    w.terrainShape->buildAccelerator();
    w.terrain.setCollisionShape(w.terrainShape.get());
    // Bullet centres a height field on the middle of its bounds. With lo 10 and hi 30 the origin
    // goes 20 above the corner, so a sample of 10 ends up 10 above it again.
    w.terrain.setWorldTransform(
        btTransform(btQuaternion::getIdentity(),
                    ToBt(t.corner + Vector3{t.size.x * 0.5f, (lo + hi) * 0.5f, t.size.z * 0.5f})));
    w.world.addCollisionObject(&w.terrain, TerrainGroup, btBroadphaseProxy::AllFilter);

    for (Vector3 v : r.mesh.vertices) w.roadVertices.push_back(ToBt(v));
    w.roadIndices = r.mesh.indices;
    btIndexedMesh part;
    part.m_numTriangles = int(w.roadIndices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(w.roadIndices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(w.roadVertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(w.roadVertices.data());
    // A btVector3 carries a fourth, padding component, so the stride is its full size and not
    // three floats.
    part.m_vertexStride = sizeof(btVector3);
    w.roadArray = std::make_unique<btTriangleIndexVertexArray>();
    w.roadArray->addIndexedMesh(part, PHY_INTEGER);
    w.roadShape = std::make_unique<btBvhTriangleMeshShape>(w.roadArray.get(), true);
    w.road.setCollisionShape(w.roadShape.get());
    w.road.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(r.position)));
    w.world.addCollisionObject(&w.road, RoadGroup, btBroadphaseProxy::AllFilter);
}

BulletBaseline::~BulletBaseline() = default;

int BulletBaseline::AddKinematicBox(Vector3 position, Vector3 size) {
    Impl& w = *impl;
    // btBoxShape takes half extents, hence the 0.5.
    w.boxes.push_back(std::make_unique<btBoxShape>(ToBt(size * 0.5f)));
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, w.boxes.back().get());
    info.m_startWorldTransform.setOrigin(ToBt(position));
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
    w.world.addRigidBody(body.get());
    w.kinematic.push_back(std::move(body));
    // Boxes are never removed, so the index stays valid for MoveKinematic.
    return int(w.kinematic.size() - 1);
}

void BulletBaseline::MoveKinematic(int index, Vector3 position) {
    btRigidBody& b = *impl->kinematic[std::size_t(index)];
    btTransform t = b.getWorldTransform();
    t.setOrigin(ToBt(position));
    b.setWorldTransform(t);
}

void BulletBaseline::AddVehicle(Vector3 position, Vector3 size, float mass,
                                const std::vector<Vector3>& wheelPoints, float rayLength) {
    Impl& w = *impl;
    w.boxes.push_back(std::make_unique<btBoxShape>(ToBt(size * 0.5f)));
    btVector3 inertia;
    // Without this the inertia would stay unset, and the spring impulses could not turn the body
    // correctly.
    w.boxes.back()->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, w.boxes.back().get(), inertia);
    info.m_startWorldTransform.setOrigin(ToBt(position));
    w.vehicle = std::make_unique<btRigidBody>(info);
    // applyImpulse does not wake a sleeping body, so the vehicle must never fall asleep.
    w.vehicle->setActivationState(DISABLE_DEACTIVATION);
    w.world.addRigidBody(w.vehicle.get());
    for (Vector3 p : wheelPoints) w.wheels.push_back(ToBt(p));
    w.rayLength = rayLength;
}

void BulletBaseline::Step(float h) {
    Impl& w = *impl;
    if (w.vehicle) {
        btRigidBody& b = *w.vehicle;
        const btTransform& t = b.getWorldTransform();
        btVector3 down = t.getBasis() * btVector3(0, -1, 0);
        // Mass carried per wheel: 1200 kg on four wheels gives 300 kg, or 2943 N at 9.81.
        float share = 1.0f / (b.getInvMass() * float(w.wheels.size()));
        for (const btVector3& local : w.wheels) {
            btVector3 from = t * local, to = from + down * w.rayLength;
            btCollisionWorld::ClosestRayResultCallback ray(from, to);
            ray.m_collisionFilterMask = TerrainGroup | RoadGroup;
            w.world.rayTest(from, to, ray);
            if (!ray.hasHit()) continue;
            float compression = (1.0f - ray.m_closestHitFraction) * w.rayLength;
            btVector3 rel = from - b.getCenterOfMassPosition();
            float vUp = -b.getVelocityInLocalPoint(rel).dot(down);
            // Static load plus spring minus damper, clamped so that a wheel pushes but never
            // pulls. With 300 kg a wheel and 0.1 compression at rest it is 2943 + 3500 = 6443 N;
            // rising at 2 m/s it would be -2557, so 0.
            float force = std::max(0.0f, share * 9.81f + 35000.0f * compression - 4500.0f * vUp);
            // Force times step length gives the impulse. It changes the velocity at once, so the
            // wheels after this one already damp against the new motion.
            b.applyImpulse(-down * force * h, rel);
        }
    }
    // Zero substeps makes Bullet take exactly one step of length h, with no accumulator or
    // interpolation.
    w.world.stepSimulation(h, 0, h);
}

bool BulletBaseline::RaycastTerrain(Vector3 from, Vector3 to, Vector3& point) {
    return Cast(from, to, TerrainGroup, point);
}

bool BulletBaseline::RaycastRoad(Vector3 from, Vector3 to, Vector3& point) {
    return Cast(from, to, RoadGroup, point);
}

// Finds the nearest hit within one group. On a miss point keeps the caller's value.
bool BulletBaseline::Cast(Vector3 from, Vector3 to, int group, Vector3& point) {
    btCollisionWorld::ClosestRayResultCallback ray(ToBt(from), ToBt(to));
    ray.m_collisionFilterMask = group;
    impl->world.rayTest(ToBt(from), ToBt(to), ray);
    if (ray.hasHit()) point = FromBt(ray.m_hitPointWorld);
    return ray.hasHit();
}

Vector3 BulletBaseline::VehiclePosition() const {
    return impl->vehicle ? FromBt(impl->vehicle->getCenterOfMassPosition()) : Vector3::zero();
}

}  // namespace engine
