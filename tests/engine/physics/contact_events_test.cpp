/*
 * Runs small scenes through the physics step and checks which contact callbacks reach which
 * objects, in what order and with what data. The logging tests build their objects, attach a
 * ContactLog, wake the scene, step it, and only then look at what was recorded. Bodies that need a
 * starting speed go through Free and Launch, which hold the velocities back until the scene has
 * started. Distances and speeds are picked so that the moment of contact can be worked out by hand
 * and falls well inside the stepped time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "physics_test_scene.hpp"

namespace physics_test {
namespace {

// Records every contact callback its object receives.
class ContactLog : public Component {
public:
    // An entry is the kind of event plus the name of the other side's collider, in order of
    // arrival, so comparing the whole vector checks count, order and partner at once.
    std::vector<std::string> calls;
    // Copies of the collisions, kept so that a test can read their data after stepping has ended.
    std::vector<Collision> enters;
    void OnCollisionEnter(const Collision& c) override {
        calls.push_back("enter " + c.collider->name());
        enters.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { calls.push_back("exit " + c.collider->name()); }
    void OnTriggerEnter(Collider* other) override { calls.push_back("trigger enter " + other->name()); }
    void OnTriggerExit(Collider* other) override { calls.push_back("trigger exit " + other->name()); }
};

class ContactEventsTest : public PhysicsScene {
protected:
    // With gravity and angular drag off, the body keeps to a straight line until it touches
    // something. The velocity is only noted here; it has no effect unless the test starts the
    // scene with Launch instead of Start.
    Rigidbody* Free(const char* name, Vector3 position, Vector3 velocity) {
        Rigidbody* rb = Box(name, position);
        rb->useGravity = false;
        rb->angularDrag = 0.0f;
        initial.push_back({rb, velocity});
        return rb;
    }
    void Launch() {
        Start();
        // Velocities are set after the scene has awoken, in the order the bodies were made.
        for (auto& [rb, v] : initial) rb->SetVelocity(v);
    }
    std::vector<std::pair<Rigidbody*, Vector3>> initial;
};

TEST_F(ContactEventsTest, ABodyPassingThroughATriggerGetsOneEnterAndOneExit) {
    GameObject* volume = scene->CreateGameObject("Water");
    auto* trigger = volume->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {2, 2, 2};
    auto* volumeLog = volume->AddComponent<ContactLog>();
    // The trigger spans x from -1 to 1 and the box is 1 wide, so they overlap while the box centre
    // is between -1.5 and 1.5. At 5 m/s from x = -5 that is from 0.7 s to 1.3 s, and after 3 s the
    // box should be near x = 10.
    Rigidbody* box = Free("Box", {-5, 0, 0}, {5, 0, 0});
    auto* boxLog = box->gameObject()->AddComponent<ContactLog>();
    Launch();
    Steps(StepsFor(3.0f));
    EXPECT_EQ(boxLog->calls, (std::vector<std::string>{"trigger enter Water", "trigger exit Water"}));
    EXPECT_EQ(volumeLog->calls, (std::vector<std::string>{"trigger enter Box", "trigger exit Box"}));
    EXPECT_GT(box->position().x, 5.0f) << "a trigger does not stop the body";
}

TEST_F(ContactEventsTest, HeadOnCollisionReportsTheClosingSpeedAndContacts) {
    // The facing sides start 5 m apart and close at 4 + 6 = 10 m/s, so they meet after about 0.5
    // s. A sees -6 - 4 = -10 along X, while B sees 4 + 6 = 10.
    Rigidbody* a = Free("A", {-3, 0, 0}, {4, 0, 0});
    Rigidbody* b = Free("B", {3, 0, 0}, {-6, 0, 0});
    auto* logA = a->gameObject()->AddComponent<ContactLog>();
    auto* logB = b->gameObject()->AddComponent<ContactLog>();
    Launch();
    Steps(StepsFor(1.0f));
    ASSERT_EQ(logA->enters.size(), 1u);
    ASSERT_EQ(logB->enters.size(), 1u);
    const Collision& seenByA = logA->enters[0];
    EXPECT_NEAR(seenByA.relativeVelocity.magnitude(), 10.0f, 1e-3f);
    EXPECT_NEAR(seenByA.relativeVelocity.x, -10.0f, 1e-3f) << "the other's velocity minus one's own";
    EXPECT_EQ(seenByA.rigidbody, b);
    EXPECT_EQ(seenByA.gameObject, b->gameObject());
    ASSERT_FALSE(seenByA.contacts.empty());
    EXPECT_NEAR(seenByA.contacts[0].normal.x, -1.0f, 1e-3f)
        << "normals point from the other side toward this one";
    EXPECT_EQ(seenByA.contacts[0].thisCollider->name(), "A");
    EXPECT_NEAR(logB->enters[0].contacts[0].normal.x, 1.0f, 1e-3f);
    EXPECT_NEAR(logB->enters[0].relativeVelocity.x, 10.0f, 1e-3f);
    EXPECT_LT(seenByA.impulse.x, 0.0f) << "A was pushed back toward -X";
    EXPECT_NEAR(logB->enters[0].impulse.x, -seenByA.impulse.x, 1e-4f);
}

TEST_F(ContactEventsTest, RestingContactEntersOnceAndExitsWhenLifted) {
    Ground();
    // The ground's top is at y = 0 and the box's underside at 0.1, so the box has to fall before
    // it touches; the enter comes from a real landing, not from a starting overlap.
    Rigidbody* box = Box("Box", {0, 0.6f, 0});
    auto* log = box->gameObject()->AddComponent<ContactLog>();
    Start();
    Steps(StepsFor(2.0f));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter Ground"}));
    // The underside is now at 4.5, far clear of the ground, so a single step is enough to end the
    // pair.
    box->SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter Ground", "exit Ground"}));
}

TEST_F(ContactEventsTest, DisablingATouchingColliderEndsThePairWithoutExit) {
    Ground();
    // A gap of 0.05 m takes about 0.1 s to fall through, and the 10 steps cover 0.2 s.
    Rigidbody* box = Box("Box", {0, 0.55f, 0});
    auto* log = box->gameObject()->AddComponent<ContactLog>();
    Start();
    Steps(10);
    ASSERT_EQ(log->calls.size(), 1u);
    box->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(5);
    EXPECT_EQ(log->calls.size(), 1u);
}

TEST_F(ContactEventsTest, KinematicAndStaticPairsReportNothing) {
    Ground();
    // The car reaches 0.1 below the ground's top, so the silence comes from the kinematic and
    // static pairing and not from a lack of overlap.
    Rigidbody* car = Box("Car", {0, 0.4f, 0});
    car->isKinematic = true;
    auto* log = car->gameObject()->AddComponent<ContactLog>();
    Start();
    Steps(10);
    EXPECT_TRUE(log->calls.empty());
    EXPECT_EQ(PhysicsWorld::Of(*scene).OverlappingPairCount(), 0) << "no pair is even built";
}

TEST_F(ContactEventsTest, CollisionsGoToTheBodyObjectAndTriggersToBothObjects) {
    Ground();
    Rigidbody* body = Box("Body", {0, 0.5f, 0});
    GameObject* child = scene->CreateGameObject("Sensor", body->transform());
    // The sensor's centre ends up at y = 0.2 and its radius of 0.4 takes it down to -0.2, into the
    // ground. It also overlaps the box of its own body, and the exact lists below show that this
    // pair is not reported.
    child->transform()->SetLocalPosition({0, -0.3f, 0});
    auto* sensor = child->AddComponent<SphereCollider>();
    sensor->isTrigger = true;
    sensor->radius = 0.4f;
    auto* childLog = child->AddComponent<ContactLog>();
    auto* bodyLog = body->gameObject()->AddComponent<ContactLog>();
    Start();
    Steps(10);
    EXPECT_EQ(childLog->calls, (std::vector<std::string>{"trigger enter Ground"}));
    EXPECT_EQ(bodyLog->calls, (std::vector<std::string>{"trigger enter Ground", "enter Ground"}))
        << "triggers first, then collisions";
}

TEST_F(ContactEventsTest, IgnoredLayersNeitherCollideNorReport) {
    GameObject* ground = Ground();
    ground->layer = 9;
    Rigidbody* box = Box("Box", {0, 1, 0});
    box->gameObject()->layer = 10;
    auto* log = box->gameObject()->AddComponent<ContactLog>();
    Physics::IgnoreLayerCollision(9, 10);
    Start();
    Steps(StepsFor(1.0f));
    EXPECT_TRUE(log->calls.empty());
    EXPECT_LT(box->position().y, -1.0f) << "fell through the ignored ground";
}

TEST_F(ContactEventsTest, ACallbackMayDestroyTheOtherObject) {
    class Destroyer : public Component {
    public:
        // Destroys the other object while the contacts are still being reported, so the world must
        // cope with a body vanishing in the middle of its callbacks.
        void OnCollisionEnter(const Collision& c) override { Object::DestroyImmediate(c.gameObject); }
    };
    Rigidbody* a = Free("A", {-2, 0, 0}, {5, 0, 0});
    Free("B", {2, 0, 0}, {-5, 0, 0});
    a->gameObject()->AddComponent<Destroyer>();
    Launch();
    Steps(StepsFor(1.0f));
    EXPECT_EQ(scene->Find("B"), nullptr);
    EXPECT_EQ(PhysicsWorld::Of(*scene).BodyCount(), 1);
    // A stale contact with the destroyed body could leave a NaN or infinite position behind.
    EXPECT_TRUE(std::isfinite(a->position().x));
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(ContactEventsTest, MovingABodyToAnIgnoredLayerEndsItsContacts) {
    // Set before the box changes layer, so the rule does not affect it yet and it can first come
    // to rest on the ground.
    Physics::IgnoreLayerCollision(0, 11);
    Ground();
    Rigidbody* box = Box("Box", {0, 0.5f, 0});
    Start();
    Steps(10);
    float resting = box->position().y;
    box->gameObject()->layer = 11;
    Steps(StepsFor(1.0f));
    EXPECT_LT(box->position().y, resting - 1.0f) << "falls through once its layer ignores the ground's";
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(ContactEventsTest, AFullyFrozenPropReportsHitsButDoesNotMoveUntilReleased) {
    class Release : public Component {
    public:
        // Must be set before the scene runs, because the callback uses it without a check.
        Rigidbody* body = nullptr;
        void OnCollisionEnter(const Collision&) override { body->constraints = RigidbodyConstraints::None; }
    };
    Rigidbody* prop = Free("Prop", {2, 0, 0}, {0, 0, 0});
    prop->constraints = RigidbodyConstraints::FreezeAll;
    // The sides start 3 m apart, so at 5 m/s the hit comes at about 0.6 s: after the first batch
    // of steps and before the second one ends.
    Rigidbody* car = Free("Car", {-2, 0, 0}, {5, 0, 0});
    car->mass = 10.0f;
    auto* log = prop->gameObject()->AddComponent<ContactLog>();
    prop->gameObject()->AddComponent<Release>()->body = prop;
    Launch();
    Steps(StepsFor(0.55f));
    // Compared exactly, since a fully frozen body must not drift even by a rounding error.
    EXPECT_EQ(prop->position().x, 2.0f) << "frozen before the hit";
    Steps(StepsFor(0.2f));
    ASSERT_EQ(log->enters.size(), 1u);
    Steps(StepsFor(0.5f));
    EXPECT_GT(prop->position().x, 2.05f) << "released by its own callback and pushed away";
}

}  // namespace
}  // namespace physics_test
