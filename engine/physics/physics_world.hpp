#pragma once
// The physics of one scene, on Bullet. The scene gets it when its first body
// or collider awakes. Each fixed step: settings and moved transforms go in,
// velocities get forces, gravity and drag, wheels apply their forces, Bullet
// steps once, poses come out, then contact events are delivered. Nothing
// changes the Bullet world while it steps; callbacks run after it.
#include <memory>
#include <vector>

#include "engine/core/scene_system.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class Scene;
class Transform;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, made on first use.
    static PhysicsWorld& Of(Scene& scene);
    // The scene's world if it has one.
    static PhysicsWorld* Find(const Scene* scene);

    void FixedStep(float dt) override;
    void PreLateUpdate() override;
    void BeforeFixedSteps() override;

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, const Transform* ignoreHierarchy = nullptr);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    int layerMask, QueryTriggerInteraction triggers);
    // Appends the colliders touching the shape, each once, ordered by when they were first enabled.
    void OverlapSphere(Vector3 position, float radius, std::vector<Collider*>& results, int layerMask,
                       QueryTriggerInteraction triggers);
    void OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                    std::vector<Collider*>& results, int layerMask, QueryTriggerInteraction triggers);
    void DrawDebug(const Physics::DebugLine& draw);

    // Registration by bodies and colliders as they are enabled and disabled.
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void AddJoint(Joint* joint);
    void RemoveJoint(Joint* joint);
    // Something about ownership changed (parenting, a body added): re-sort colliders before the next use.
    void MarkStructureDirty();
    // The layer matrix or an ignore entry changed: pairs are filtered again before the next step.
    void RefreshPairs();

    // Counts for tests and diagnostics.
    int BodyCount() const;
    int CollisionObjectCount() const;
    int OverlappingPairCount() const;

    struct Impl;

private:
    friend struct PhysicsAccess;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
