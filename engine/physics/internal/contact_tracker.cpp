/*
 * Finds which collider pairs touch after a step and reports the changes. Collect stamps the
 * touching pairs with the current step number through Add, and Dispatch compares that stamp with
 * the touching flag of the last dispatch. Collect therefore has to run before Dispatch for each
 * step. The pairs map and the lastPair shortcut are shared state, and whatever erases nodes also
 * clears the shortcut.
 */
#include "engine/physics/internal/contact_tracker.hpp"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/internal/bullet_convert.hpp"
#include "engine/physics/internal/collider_state.hpp"
#include "engine/physics/internal/collision_filter.hpp"
#include "engine/physics/internal/physics_access.hpp"
#include "engine/physics/internal/rigidbody_state.hpp"
#include "engine/physics/rigidbody.hpp"

namespace engine {
namespace {

// Collision pairs count as touching a little before they meet, as with the
// original engine's contact offset; triggers only when they overlap.
constexpr float ContactOffset = 0.01f;

// Uses the stored velocityIntoStep, not the body's current velocity; a collider without a body
// counts as at rest.
Vector3 VelocityIntoStep(const Collider* c) {
    const Rigidbody* rb = StateOf(*c).body;
    return rb ? StateOf(*rb).velocityIntoStep : Vector3::zero();
}

GameObject* BodyObject(const Collider* c) {
    const Rigidbody* rb = StateOf(*c).body;
    return rb ? rb->gameObject() : c->gameObject();
}

// Collects the targets first because a callback may change the component list. The second
// IsDestroyed check covers a component destroyed by an earlier callback in the same loop.
template <class F>
void SendTo(GameObject* go, const char* phase, F&& call) {
    if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
    std::vector<Component*> targets;
    for (const auto& c : go->Components()) {
        if (!c->IsDestroyed()) targets.push_back(c.get());
    }
    for (Component* c : targets) {
        if (c->IsDestroyed()) continue;
        GuardedCall(*c, phase, [&] { call(*c); });
    }
}

// Contacts are stored as seen from the pair's first collider, so the report to the second needs
// flip. With self moving at 5 and other at rest, relativeVelocity is -5 along that axis.
Collision Describe(Collider* self, Collider* other, const std::vector<ContactPoint>& contacts,
                   Vector3 impulse, bool flip) {
    Collision col;
    col.collider = other;
    col.rigidbody = StateOf(*other).body;
    col.gameObject = BodyObject(other);
    col.transform = col.gameObject ? col.gameObject->transform() : nullptr;
    col.relativeVelocity = VelocityIntoStep(other) - VelocityIntoStep(self);
    col.impulse = flip ? -impulse : impulse;
    col.contacts.reserve(contacts.size());
    for (ContactPoint p : contacts) {
        if (flip) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
        col.contacts.push_back(p);
    }
    return col;
}

}  // namespace

// Ids 3 and 7 give (3 << 32) | 7 in either argument order. Keys stay distinct as long as ids fit
// in 32 bits.
ContactTracker::Key ContactTracker::KeyOf(const Collider* a, const Collider* b) {
    auto ia = static_cast<std::uint64_t>(StateOf(*a).id), ib = static_cast<std::uint64_t>(StateOf(*b).id);
    if (ia > ib) std::swap(ia, ib);
    return (ia << 32) | (ib & 0xffffffffu);
}

void ContactTracker::Collect(btCollisionDispatcher& dispatcher) {
    // Pairs not met again keep an older seenStep, which Dispatch reads as the end of contact.
    ++step;
    touchingNow = 0;
    lastPair = nullptr;
    int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            Collider* c0 = ColliderOf(o0, p.m_index0);
            Collider* c1 = ColliderOf(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->isTrigger || c1->isTrigger;
            // A gap of 0.005 counts as touching for solid colliders but not for a trigger.
            if (p.getDistance() > (trigger ? 0.0f : ContactOffset)) continue;
            bool zeroFirst = StateOf(*c0).id < StateOf(*c1).id;
            // Bullet's normal points toward body 0, so Add must know whether a is that side.
            if (zeroFirst)
                Add(c0, c1, p, true);
            else
                Add(c1, c0, p, false);
        }
    }
}

void ContactTracker::Add(Collider* a, Collider* b, const btManifoldPoint& p, bool aIsBody0) {
    bool trigger = a->isTrigger || b->isTrigger;
    if (trigger) {
        // Two static colliders give no trigger event, and solid pairs below need a body that is
        // not kinematic.
        if (!StateOf(*a).body && !StateOf(*b).body) return;
    } else {
        const Rigidbody* ra = StateOf(*a).body;
        const Rigidbody* rbB = StateOf(*b).body;
        bool dynamicSide = (ra && !StateOf(*ra).appliedKinematic) || (rbB && !StateOf(*rbB).appliedKinematic);
        if (!dynamicSide) return;
    }
    Key key = KeyOf(a, b);
    if (!lastPair || key != lastKey) {
        lastKey = key;
        lastPair = &pairs[key];  // nodes stay put, so the pointer holds while pairs are added
    }
    Pair& pair = *lastPair;
    // The first point of a step clears the data of the last one. A pair that stopped touching
    // skips this, so its exit still has the old contacts.
    if (pair.seenStep != step) {
        if (!pair.a) {
            pair.a = a;
            pair.b = b;
        }
        pair.trigger = trigger;
        pair.contacts.clear();
        pair.impulse = Vector3::zero();
        pair.seenStep = step;
        ++touchingNow;
    }
    if (trigger) return;
    Vector3 normal = FromBt(p.m_normalWorldOnB);
    if (!aIsBody0) normal = -normal;  // toward a
    ContactPoint cp;
    cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
    cp.normal = normal;
    cp.thisCollider = a;
    cp.otherCollider = b;
    cp.separation = p.getDistance();
    pair.contacts.push_back(cp);
    // Sums over the points: impulses 3 and 2 along an up normal give (0, 5, 0) on a.
    pair.impulse += normal * p.getAppliedImpulse();
}

void ContactTracker::Forget(const Collider* collider) {
    lastPair = nullptr;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.a.get() == collider || it->second.b.get() == collider) {
            // The count covers this step's pairs, so a pair last seen earlier was not in it.
            if (it->second.seenStep == step && touchingNow > 0) --touchingNow;
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
}

void ContactTracker::Dispatch() {
    struct Event {
        Key key;
        bool enter;
        bool trigger;
    };
    lastPair = nullptr;
    std::vector<Event> events;
    for (auto& [key, pair] : pairs) {
        bool now = pair.seenStep == step;
        // Seen now but not flagged means enter; flagged but not seen means exit; equal values mean
        // no news.
        if (now != pair.touching) events.push_back({key, now, pair.trigger});
    }
    if (events.empty()) return;
    // The hash map has no useful order, so sorting makes delivery repeatable.
    std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        if (x.trigger != y.trigger) return x.trigger;
        if (x.key != y.key) return x.key < y.key;
        return !x.enter && y.enter;
    });
    // Callbacks may enable, disable or destroy colliders: work on copies and re-check each pair.
    // A pair that stopped touching goes now; its copy carries the contacts of its last step.
    std::vector<Pair> copies;
    copies.reserve(events.size());
    for (const Event& e : events) {
        auto it = pairs.find(e.key);
        it->second.touching = e.enter;
        copies.push_back(it->second);
        if (!e.enter) pairs.erase(it);
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Pair& pair = copies[i];
        if (!pair.a || !pair.b) continue;
        if (pair.trigger)
            SendTrigger(pair, events[i].enter);
        else
            SendCollision(pair, events[i].enter);
    }
}

// Notifies the collider's own object and, if different, the body's object; collisions go to the
// body's object alone.
void ContactTracker::SendTrigger(const Pair& pair, bool enter) {
    const char* phase = enter ? "OnTriggerEnter" : "OnTriggerExit";
    auto deliver = [&](Collider* self, Collider* other) {
        GameObject* own = self->gameObject();
        GameObject* bodyObject = BodyObject(self);
        auto call = [enter, other](Component& c) {
            if (enter)
                c.OnTriggerEnter(other);
            else
                c.OnTriggerExit(other);
        };
        SendTo(own, phase, call);
        if (bodyObject != own) SendTo(bodyObject, phase, call);
    };
    Collider* a = pair.a.get();
    Collider* b = pair.b.get();
    deliver(a, b);
    // The first delivery may have destroyed a collider, so both references are checked again.
    if (pair.a && pair.b) deliver(pair.b.get(), pair.a.get());
}

void ContactTracker::SendCollision(const Pair& pair, bool enter) {
    const char* phase = enter ? "OnCollisionEnter" : "OnCollisionExit";
    auto deliver = [&](Collider* self, Collider* other, bool flip) {
        Collision col = Describe(self, other, pair.contacts, pair.impulse, flip);
        SendTo(BodyObject(self), phase, [enter, &col](Component& c) {
            if (enter)
                c.OnCollisionEnter(col);
            else
                c.OnCollisionExit(col);
        });
    };
    // The second delivery below flips normals and impulse to the other side's view.
    deliver(pair.a.get(), pair.b.get(), false);
    if (pair.a && pair.b) deliver(pair.b.get(), pair.a.get(), true);
}

}  // namespace engine
