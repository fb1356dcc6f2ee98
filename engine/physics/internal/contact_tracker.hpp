#pragma once
// Turns Bullet's contact manifolds into enter/exit events: after each step it
// collects the touching collider pairs, compares them with the previous step
// and delivers the differences to the components, triggers first, each kind
// in collider-id order.
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/physics/collision.hpp"

namespace engine {

class ContactTracker {
public:
    // Gathers the touching pairs of this step from the dispatcher's manifolds.
    void Collect(btCollisionDispatcher& dispatcher);
    // Sends OnTriggerEnter/Exit and OnCollisionEnter/Exit for what changed since the previous step.
    void Dispatch();
    // A collider left the world (disabled, destroyed): its pairs end without an exit.
    void Forget(const Collider* collider);
    std::size_t TouchingPairCount() const { return current.size(); }

private:
    struct Pair {
        Ref<Collider> a, b;  // a has the lower id
        bool trigger = false;
        std::vector<ContactPoint> contacts;  // seen from a: normals point toward a
        Vector3 impulse;                     // on a
    };
    using Key = std::uint64_t;
    static Key KeyOf(const Collider* a, const Collider* b);
    void Add(Collider* a, Collider* b, const btManifoldPoint& p, bool aIsBody0);
    void SendTrigger(const Pair& pair, bool enter);
    void SendCollision(const Pair& pair, bool enter);

    std::unordered_map<Key, Pair> current, previous;
    std::vector<Key> order;
};

}  // namespace engine
