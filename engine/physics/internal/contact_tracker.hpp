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
    std::size_t TouchingPairCount() const { return touchingNow; }

private:
    // A pair lives from the step it first touches to the step after it last touched, so a pair
    // that keeps touching keeps its node and its contact storage from step to step.
    struct Pair {
        Ref<Collider> a, b;  // a has the lower id
        bool trigger = false;
        std::vector<ContactPoint> contacts;  // seen from a: normals point toward a; the last step touched
        Vector3 impulse;                     // on a
        std::uint64_t seenStep = 0;          // the last step it touched
        bool touching = false;               // as last dispatched
    };
    using Key = std::uint64_t;
    static Key KeyOf(const Collider* a, const Collider* b);
    void Add(Collider* a, Collider* b, const btManifoldPoint& p, bool aIsBody0);
    void SendTrigger(const Pair& pair, bool enter);
    void SendCollision(const Pair& pair, bool enter);

    std::unordered_map<Key, Pair> pairs;
    std::uint64_t step = 0;
    std::size_t touchingNow = 0;
    // The pair the last contact point went to: the points of one manifold mostly share it.
    Key lastKey = 0;
    Pair* lastPair = nullptr;
};

}  // namespace engine
