/*
 * Checks how transforms combine through a hierarchy and how they keep world values, change counts
 * and flags up to date when something above them changes. The tests build small parent and child
 * chains, change one level and read the world pose or matrix at another. Reads between the changes
 * matter: a kept world value that was not dropped shows up only if it was read before the change.
 * Expected values follow from a yaw of 90 degrees turning +z into +x.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/scene_fixture.hpp"

using namespace engine;

namespace {

// Compares with a tolerance because rotations leave rounding errors. A failure is reported at
// these lines and not at the caller's, so callers in a loop need a trace to tell their steps
// apart.
void ExpectVec(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public testing_support::SceneFixture {};

// The child's local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 degrees to (2, 0, 0)
// and moved by 10 to (12, 0, 0). Directions ignore the scale and keep length 1, while vectors take
// it and come out with length 2.
TEST_F(TransformTest, HierarchyComposesPositionRotationAndScale) {
    Transform* parent = scene->CreateGameObject("P")->transform();
    Transform* child = scene->CreateGameObject("C", parent)->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({0, 0, 1});
    ExpectVec(child->position(), {12, 0, 0});
    ExpectVec(child->forward(), {1, 0, 0});
    ExpectVec(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectVec(parent->TransformDirection(Vector3::forward()), Vector3::right());
    ExpectVec(parent->TransformVector(Vector3::forward()), Vector3::right() * 2.0f);
    ExpectVec(parent->localToWorldMatrix().MultiplyPoint3x4({0, 0, 1}), {12, 0, 0});

    // SetPosition takes world coordinates even under a moved, turned and scaled parent, and it
    // leaves the rotation as it was.
    child->SetPosition({0, 5, 0});
    ExpectVec(child->position(), {0, 5, 0});
    EXPECT_NEAR(child->eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
    Transform* a = scene->CreateGameObject("A")->transform();
    Transform* b = scene->CreateGameObject("B")->transform();
    a->SetPosition({5, 0, 0});
    b->SetPosition({1, 2, 3});
    // Keeping the world pose rewrites the local position: 1 - 5 = -4 on x.
    b->SetParent(a, true);
    ExpectVec(b->position(), {1, 2, 3});
    ExpectVec(b->localPosition(), {-4, 2, 3});
    // With false the local values stay, so the old local position now reads as the world position.
    b->SetParent(nullptr, false);
    ExpectVec(b->position(), {-4, 2, 3});
    a->SetParent(b);
    // At this point a is already below b, so the call is refused with an error and b keeps having
    // no parent.
    b->SetParent(a);  // would make a loop
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "descendant"));
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(TransformTest, SetPositionAndRotationIsOneChangeWithTheSameResult) {
    Transform* parent = scene->CreateGameObject("Parent")->transform();
    // The parent is moved, turned about three axes and scaled, so that converting the world pose
    // to local values involves real rounding. With a plain parent the exact comparison below would
    // prove little.
    parent->SetPosition({3, 1, -2});
    parent->SetRotation(Quaternion::Euler(10, 70, 5));
    parent->SetLocalScale({2, 2, 2});
    Transform* apart = scene->CreateGameObject("Apart", parent)->transform();
    Transform* together = scene->CreateGameObject("Together", parent)->transform();
    // A child of the changed transform, there to show that the change count also rises by just one
    // further down.
    Transform* below = scene->CreateGameObject("Below", together)->transform();
    const Vector3 p{4, -1, 9};
    const Quaternion q = Quaternion::Euler(30, 200, -15);
    apart->SetPosition(p);
    apart->SetRotation(q);
    // Building the hierarchy may already have counted changes, so the test compares with the
    // counts at this moment and not with zero.
    const std::uint64_t before = together->changeCount(), belowBefore = below->changeCount();
    together->SetPositionAndRotation(p, q);
    // The same local values to the bit as the two calls give.
    const Vector3 lp = together->localPosition(), ap = apart->localPosition();
    const Quaternion lr = together->localRotation(), ar = apart->localRotation();
    // Exact comparison on purpose: the tolerance of ExpectVec would hide a different order of
    // calculation in the combined call.
    EXPECT_TRUE(lp.x == ap.x && lp.y == ap.y && lp.z == ap.z);
    EXPECT_TRUE(lr.x == ar.x && lr.y == ar.y && lr.z == ar.z && lr.w == ar.w);
    ExpectVec(together->position(), p);
    // Readers of the count see one change, on it and below it.
    EXPECT_EQ(together->changeCount(), before + 1);
    EXPECT_EQ(below->changeCount(), belowBefore + 1);
}

TEST_F(TransformTest, RotateAndLookAt) {
    Transform* t = scene->CreateGameObject("T")->transform();
    t->Rotate({0, 45, 0});
    t->Rotate({0, 45, 0});
    EXPECT_NEAR(t->eulerAngles().y, 90.0f, 1e-3f);
    t->SetRotation(Quaternion::identity());
    t->SetPosition({0, 0, 0});
    // LookAt takes a point to face, not a direction. From the origin the point lies on -z, which
    // is a yaw of 180 degrees.
    t->LookAt({0, 0, -10});
    ExpectVec(t->forward(), {0, 0, -1});
    EXPECT_NEAR(t->eulerAngles().y, 180.0f, 1e-3f);
    t->Rotate(Vector3::up(), 90.0f, Space::World);
    EXPECT_NEAR(t->eulerAngles().y, 270.0f, 1e-3f);
    // Translate moves along the transform's own axes here. At a yaw of 270 degrees its forward is
    // -x, so one unit forward ends at (-1, 0, 0).
    t->Translate({0, 0, 1});
    ExpectVec(t->position(), {-1, 0, 0});
}

TEST_F(TransformTest, ChangedFlagReachesChildren) {
    Transform* p = scene->CreateGameObject("P")->transform();
    Transform* c = scene->CreateGameObject("C", p)->transform();
    // The flags are cleared by hand first, since creating and parenting the objects may have set
    // them.
    p->hasChanged = c->hasChanged = false;
    p->SetPosition({1, 0, 0});
    EXPECT_TRUE(p->hasChanged);
    EXPECT_TRUE(c->hasChanged);
}

// A Ref tests false and equals nullptr once its target is destroyed, and one to a component
// follows the object that carries it. The frame has to run first because Destroy waits for the end
// of the frame. The raw pointer go must not be followed after that.
TEST_F(TransformTest, RefsFollowTheirTargetsLife) {
    GameObject* go = scene->CreateGameObject("X");
    Ref<GameObject> r(go);
    Ref<Transform> rt(go->transform());
    Ref<GameObject> empty;
    EXPECT_TRUE(r);
    EXPECT_FALSE(empty);
    EXPECT_TRUE(r == go);
    scene->Awaken();
    Object::Destroy(go);
    RunFrames(1);
    EXPECT_FALSE(r);
    EXPECT_FALSE(rt);
    EXPECT_TRUE(r == nullptr);
}

}  // namespace

namespace {

class TransformMatrixTest : public testing_support::SceneFixture {};

TEST_F(TransformMatrixTest, WorldMatrixFollowsChangesAboveIt) {
    Transform* grand = scene->CreateGameObject("G")->transform();
    Transform* parent = scene->CreateGameObject("P", grand)->transform();
    Transform* child = scene->CreateGameObject("C", parent)->transform();
    child->SetLocalPosition({0, 0, 1});
    ExpectVec(child->localToWorldMatrix().MultiplyPoint3x4(Vector3::zero()), {0, 0, 1});
    grand->SetPosition({5, 0, 0});  // two levels up
    ExpectVec(child->localToWorldMatrix().MultiplyPoint3x4(Vector3::zero()), {5, 0, 1});
    // The child's offset turns from (0, 0, 1) to (1, 0, 0), so with the grandparent at x = 5 it
    // lands at (6, 0, 0).
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectVec(child->localToWorldMatrix().MultiplyPoint3x4(Vector3::zero()), {6, 0, 0});
    Transform* other = scene->CreateGameObject("O")->transform();
    other->SetPosition({0, 10, 0});
    // Only the local offset goes along to the new parent. The turn of the old parent no longer
    // applies, so the offset points along +z again.
    child->SetParent(other, false);
    ExpectVec(child->localToWorldMatrix().MultiplyPoint3x4(Vector3::zero()), {0, 10, 1});
    ExpectVec(child->localToWorldMatrix().MultiplyPoint3x4(Vector3::zero()), child->position());
    // Its own change after one above it, and a reparenting that keeps the world pose.
    other->SetPosition({0, 20, 0});
    child->SetLocalScale({2, 2, 2});
    // The corner (1, 1, 1) is used because the origin would not show the scale: doubled it is (2,
    // 2, 2), plus the offset (0, 0, 1) and the parent's (0, 20, 0).
    ExpectVec(child->localToWorldMatrix().MultiplyPoint3x4(Vector3::one()), {2, 22, 3});
    child->SetParent(grand, true);
    ExpectVec(child->localToWorldMatrix().MultiplyPoint3x4(Vector3::one()), {2, 22, 3});
}

// World position and rotation are kept between reads: every change above a
// transform must drop what it kept.
TEST_F(TransformMatrixTest, WorldPoseFollowsChangesAboveIt) {
    Transform* grand = scene->CreateGameObject("G")->transform();
    Transform* parent = scene->CreateGameObject("P", grand)->transform();
    Transform* child = scene->CreateGameObject("C", parent)->transform();
    Transform* other = scene->CreateGameObject("O")->transform();
    child->SetLocalPosition({0, 0, 1});
    // The steps build on one another, so each expected pose holds only after all the steps before
    // it. Reordering or removing one changes the values that follow.
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector3 position;
        float yaw;
    };
    const std::vector<Step> steps = {
        {"as built", [] {}, {0, 0, 1}, 0},
        {"grandparent moved",
         [&] {
             grand->SetPosition({5, 0, 0});
         },
         {5, 0, 1},
         0},
        {"parent turned", [&] { parent->SetLocalRotation(Quaternion::Euler(0, 90, 0)); }, {6, 0, 0}, 90},
        {"grandparent turned", [&] { grand->SetRotation(Quaternion::Euler(0, 90, 0)); }, {5, 0, -1}, 180},
        {"moved to another parent", [&] { child->SetParent(other, false); }, {0, 0, 1}, 0},
        {"new parent moved and turned",
         [&] {
             // A yaw of -90 degrees turns the offset to (-1, 0, 0), and Euler angles read back as
             // 270 rather than -90.
             other->SetPositionAndRotation({0, 10, 0}, Quaternion::Euler(0, -90, 0));
         },
         {-1, 10, 0},
         270},
        {"back, keeping its pose", [&] { child->SetParent(parent, true); }, {-1, 10, 0}, 270},
        {"parent moved again",
         [&] {
             // The grandparent still has its yaw of 90 degrees, so moving the parent by 2 along
             // local z moves the child by 2 along world x, from -1 to 1.
             parent->SetLocalPosition({0, 0, 2});
         },
         {1, 10, 0},
         270},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The first read has to work out the pose anew after the change, and the second may return
        // what the first one kept. Both must agree.
        for (int read = 0; read < 2; ++read) {
            ExpectVec(child->position(), step.position);
            EXPECT_NEAR(child->eulerAngles().y, step.yaw, 1e-3f);
        }
    }
}

}  // namespace
