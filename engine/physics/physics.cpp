/*
 * Holds the global physics settings in one object and passes queries on to the world of the active
 * scene. The world is looked up anew on each call and is not created here; without one, queries
 * report nothing found. Changes to the layer matrix or the ignored pairs are stored first, and
 * then the active world refreshes its pairs so that existing ones follow the new rules.
 */
#include "engine/physics/physics.hpp"

#include <array>
#include <set>
#include <utility>

#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {
namespace {

struct Settings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    std::array<int, 32> matrix;                  // bit b of row a: layers a and b collide
    std::set<std::pair<int, int>> ignoredPairs;  // collider instance ids, lower first
    Physics::DebugLine debugDraw;
    // All 32 bits of each row are set, so every layer starts out colliding with every layer,
    // itself included.
    Settings() { matrix.fill(~0); }
};

// Created on first use, so code that runs during static initialisation can already read or change
// the settings.
Settings& S() {
    static Settings settings;
    return settings;
}

// Layers serve both as a row index and as a shift count in a 32-bit int, so anything outside 0 to
// 31 must be turned away before use.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
}

// Puts the lower id first so that argument order does not matter: ids 7 and 3 give (3, 7) either
// way round. Neither pointer may be null.
std::pair<int, int> PairOf(const Collider* a, const Collider* b) {
    int ia = a->GetInstanceID(), ib = b->GetInstanceID();
    return ia < ib ? std::make_pair(ia, ib) : std::make_pair(ib, ia);
}

PhysicsWorld* ActiveWorld() {
    return PhysicsWorld::Find(Scene::Active());
}

}  // namespace

bool Physics::queriesHitTriggers = true;

// Without a world, or on a miss, hit keeps what the caller had in it, so read it only when this
// returns true.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* world = ActiveWorld();
    return world && world->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = ActiveWorld();
    return world ? world->RaycastAll(origin, direction, maxDistance, layerMask, triggers)
                 : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = ActiveWorld();
    return world && world->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> results;
    OverlapSphereNonAlloc(position, radius, results, layerMask, triggers);
    return results;
}

// The world appends to the list, so it is cleared here first. Without a world the list ends up
// empty and the count is 0.
int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::vector<Collider*>& results,
                                   int layerMask, QueryTriggerInteraction triggers) {
    results.clear();
    if (PhysicsWorld* world = ActiveWorld())
        world->OverlapSphere(position, radius, results, layerMask, triggers);
    return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                           int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> results;
    OverlapBoxNonAlloc(center, halfExtents, results, orientation, layerMask, triggers);
    return results;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results,
                                Quaternion orientation, int layerMask, QueryTriggerInteraction triggers) {
    results.clear();
    if (PhysicsWorld* world = ActiveWorld())
        world->OverlapBox(center, halfExtents, orientation, results, layerMask, triggers);
    return static_cast<int>(results.size());
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = ActiveWorld();
    if (!world) return false;
    // Kept between calls so that repeated checks reuse its storage; it still holds the last call's
    // colliders until cleared.
    thread_local std::vector<Collider*> scratch;
    scratch.clear();
    world->OverlapSphere(position, radius, scratch, layerMask, triggers);
    return !scratch.empty();
}

Vector3 Physics::gravity() {
    return S().gravity;
}
void Physics::SetGravity(Vector3 g) {
    S().gravity = g;
}

// Writes both rows to keep the matrix symmetric, since a reader looks at only one of them.
// Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. A layer out of range changes nothing.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto& m = S().matrix;
    if (ignore) {
        m[a] &= ~(1 << b);
        m[b] &= ~(1 << a);
    } else {
        m[a] |= 1 << b;
        m[b] |= 1 << a;
    }
    if (PhysicsWorld* w = ActiveWorld()) w->RefreshPairs();
}

// A layer out of range counts as not ignored here, whereas LayerCollisionMask returns 0 for it, a
// mask that matches no layer.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (S().matrix[a] & (1 << b)) == 0;
}

int Physics::LayerCollisionMask(int layer) {
    return ValidLayer(layer) ? S().matrix[layer] : 0;
}

// Pairs are kept by instance id, so the set holds no pointers to the colliders. Null, or a
// collider paired with itself, is passed over, and repeating a call leaves the set as it was.
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    if (ignore)
        S().ignoredPairs.insert(PairOf(a, b));
    else
        S().ignoredPairs.erase(PairOf(a, b));
    if (PhysicsWorld* w = ActiveWorld()) w->RefreshPairs();
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    // With no ignored pairs, the usual case, this returns before any ids are fetched or looked up.
    if (!a || !b || S().ignoredPairs.empty()) return false;
    return S().ignoredPairs.count(PairOf(a, b)) > 0;
}

void Physics::SetDebugDraw(DebugLine draw) {
    S().debugDraw = std::move(draw);
}
// The reference is to the stored hook itself, so a later SetDebugDraw or ResetSettings changes
// what it refers to.
const Physics::DebugLine& Physics::DebugDraw() {
    return S().debugDraw;
}

void Physics::DrawDebugWorld() {
    if (PhysicsWorld* w = ActiveWorld(); w && S().debugDraw) w->DrawDebug(S().debugDraw);
}

void Physics::ResetSettings() {
    // Assigning a fresh object restores the defaults in Settings. The trigger flag is a static
    // member of Physics, outside that object, and needs its own line.
    S() = Settings{};
    queriesHitTriggers = true;
}

}  // namespace engine
