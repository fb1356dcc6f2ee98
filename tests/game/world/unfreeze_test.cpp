// Frozen props: loose only when something tagged "Player" hits them; out of
// sight an untouched prop leaves the physics, a loose one keeps simulating.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"
#include "game/world/unfreeze_manager.hpp"
#include "support/scene_fixture.hpp"

namespace game {
namespace {

using namespace engine;

// SetUp leaves the scene unawakened, so a test can still move the prop, add others or switch them
// off first. The striker is driven frame by frame into the prop, and Frozen() sums up the state
// most tests check before and after.
class Unfreeze : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        renderer = std::make_unique<NullRenderer>();
        loop->AddModule(renderer.get());
        GameObject* cam = scene->CreateGameObject("Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 2, -10});
        GameObject* ground = scene->CreateGameObject("Ground");
        ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
        // The box is 1 high and centred at -0.5, so its top lies at y 0 and a unit crate centred
        // at 0.5 rests exactly on it.
        ground->transform()->SetPosition({0, -0.5f, 0});
        root = scene->CreateGameObject("Props");
        manager = root->AddComponent<UnfreezeManager>();
        prop = AddProp("Crate", {0, 0.5f, 0});
    }
    void TearDown() override {
        // The loop was given a raw pointer, so the module has to leave it before the renderer is
        // freed.
        loop->RemoveModule(renderer.get());
        renderer.reset();
        SceneFixture::TearDown();
    }
    // Props are children of the manager's object. The prop component goes on last, when the body,
    // collider and renderer it refers to are already there.
    UnfreezeOnCollision* AddProp(const char* name, Vector3 at) {
        GameObject* go = scene->CreateGameObject(name, root->transform());
        go->transform()->SetPosition(at);
        go->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box({1, 1, 1});
        go->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>(Shader::Find("Standard")));
        go->AddComponent<BoxCollider>()->size = {1, 1, 1};
        go->AddComponent<Rigidbody>()->mass = 10;
        return go->AddComponent<UnfreezeOnCollision>();
    }
    // A dynamic box that slides into the prop from the side.
    Rigidbody* Striker(const std::string& tag, bool kinematic = false) {
        // The striker starts at x -3 and both boxes are 1 wide, so they touch when its centre
        // reaches -1, after 2 units of travel. Its mass of 200 against the prop's 10 lets it push
        // a loose prop easily.
        GameObject* go = scene->CreateGameObject("Striker");
        go->tag = tag;
        go->transform()->SetPosition({-3, 0.5f, 0});
        go->AddComponent<BoxCollider>()->size = {1, 1, 1};
        auto* body = go->AddComponent<Rigidbody>();
        body->mass = 200;
        body->isKinematic = kinematic;
        body->useGravity = false;
        return body;
    }
    void DriveStriker(Rigidbody* body, int frames) {
        for (int i = 0; i < frames; ++i) {
            // A kinematic body ignores velocity set by forces and contacts, so it is moved by 0.1
            // a frame and covers the 2 units in 20 frames. A dynamic one gets its speed anew each
            // frame, or the contact would bring it to a stop.
            if (body->isKinematic)
                body->MovePosition(body->position() + Vector3(0.1f, 0, 0));
            else
                body->SetVelocity({6, 0, 0});
            RunFrames(1);
        }
    }
    // The camera stands at z -10 and the props near z 0, so half a turn puts them behind it.
    void LookAway() { camera->transform()->SetEulerAngles({0, 180, 0}); }
    // This says nothing about isKinematic or the collider: a frozen prop counts as frozen both in
    // and out of the physics.
    static bool Frozen(const UnfreezeOnCollision& p) {
        return !p.HasTriggered && !p.SelfBody->useGravity &&
               p.SelfBody->constraints == RigidbodyConstraints::FreezeAll;
    }

    std::unique_ptr<NullRenderer> renderer;
    Camera* camera = nullptr;
    GameObject* root = nullptr;
    UnfreezeManager* manager = nullptr;
    UnfreezeOnCollision* prop = nullptr;
};

TEST_F(Unfreeze, StartsFrozenHiddenAndCheap) {
    scene->Awaken();
    EXPECT_TRUE(Frozen(*prop));
    EXPECT_EQ(prop->SelfBody->solverIterations, 1);
    EXPECT_EQ(prop->SelfBody->solverVelocityIterations, 1);
    // Drawing stays off until the manager shows the props, which also decides whether they hear
    // about visibility at all.
    EXPECT_FALSE(prop->SelfRenderer->enabled());
    EXPECT_EQ(prop->SpawnPosition, Vector3(0, 0.5f, 0));
    EXPECT_EQ(UnfreezeManager::Instance, manager);
}

TEST_F(Unfreeze, OnlyThePlayerKnocksItLoose) {
    Rigidbody* other = Striker("Untagged");
    scene->Awaken();
    DriveStriker(other, 60);
    // Contact starts at x -1, so being past it proves a hit. Without this check the prop could
    // seem to stay frozen merely because nothing reached it.
    EXPECT_GT(other->position().x, -1.0f) << "the striker reached the prop";
    EXPECT_TRUE(Frozen(*prop)) << "an untagged body leaves it frozen";
    EXPECT_NEAR(prop->transform()->position().x, 0.0f, 1e-4f);

    // The same body is used again with only its tag changed, so the tag alone explains the
    // different outcome.
    other->gameObject()->tag = "Player";
    other->SetPosition({-3, 0.5f, 0});
    // These frames let the move back take effect, so the second drive starts clear of the prop.
    RunFrames(2);
    DriveStriker(other, 40);
    EXPECT_TRUE(prop->HasTriggered);
    EXPECT_TRUE(prop->SelfBody->useGravity);
    EXPECT_EQ(prop->SelfBody->constraints, RigidbodyConstraints::None);
    EXPECT_EQ(prop->SelfBody->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_GT(prop->transform()->position().x, 0.5f) << "the prop was pushed away";
}

TEST_F(Unfreeze, TrafficAndOtherPropsLeaveItFrozen) {
    Rigidbody* traffic = Striker("Untagged", true);
    // The crate's top is at y 1, so a unit box centred at 1.5 sits right on it and the two props
    // touch from the start.
    UnfreezeOnCollision* neighbour = AddProp("Barrel", {0, 1.5f, 0});  // resting on the first
    scene->Awaken();
    // 50 frames of 0.1 carry the body from x -3 to 2, straight through the crate's place at x 0.
    DriveStriker(traffic, 50);
    EXPECT_TRUE(Frozen(*prop));
    EXPECT_TRUE(Frozen(*neighbour));
    EXPECT_NEAR(neighbour->transform()->position().y, 1.5f, 1e-4f);
}

TEST_F(Unfreeze, VisibilityOnlyMattersOnceShown) {
    scene->Awaken();
    // The renderer is still off, so turning away must change nothing on the body or the collider.
    LookAway();
    RunFrames(3);
    EXPECT_FALSE(prop->SelfBody->isKinematic) << "hidden props never hear they are out of sight";
    EXPECT_TRUE(prop->SelfCollider->enabled());

    // The list is gathered before the props are shown, as in the other test that shows them.
    manager->PopulateList();
    manager->ShowAllPhysicalObjects();
    camera->transform()->SetEulerAngles({0, 0, 0});
    RunFrames(2);
    EXPECT_TRUE(prop->SelfRenderer->isVisible());
    EXPECT_FALSE(prop->SelfBody->isKinematic);
    EXPECT_TRUE(prop->SelfBody->detectCollisions);

    LookAway();
    RunFrames(2);
    // Going out of sight takes three steps: the body turns kinematic, its collision detection
    // stops and its collider is switched off. Coming back must undo all three.
    EXPECT_TRUE(prop->SelfBody->isKinematic) << "shown, then out of sight: out of the physics";
    EXPECT_FALSE(prop->SelfBody->detectCollisions);
    EXPECT_FALSE(prop->SelfCollider->enabled());

    camera->transform()->SetEulerAngles({0, 0, 0});
    RunFrames(2);
    EXPECT_FALSE(prop->SelfBody->isKinematic);
    EXPECT_TRUE(prop->SelfBody->detectCollisions);
    EXPECT_TRUE(prop->SelfCollider->enabled());
    // Coming back into view restores the physics but does not release the prop.
    EXPECT_TRUE(Frozen(*prop));

    manager->HideAllPhysicalObjects();
    EXPECT_FALSE(prop->SelfRenderer->enabled());
}

TEST_F(Unfreeze, ALoosePropOutOfSightKeepsFalling) {
    // Moved before Awaken, the prop freezes in mid-air at y 5, which leaves it room to fall later.
    prop->transform()->SetPosition({0, 5, 0});
    scene->Awaken();
    manager->PopulateList();
    manager->ShowAllPhysicalObjects();
    RunFrames(2);
    // Knocked loose by the player from above.
    Rigidbody* player = Striker("Player");
    // The player's underside is at 5.7 and the prop's top at 5.5, so a gap of 0.2 separates them
    // until the player is sent down.
    player->transform()->SetPosition({0, 6.2f, 0});
    player->useGravity = false;
    RunFrames(1);
    player->SetVelocity({0, -3, 0});
    // Stopping at the first hit keeps the prop high up, so the fall measured below is not cut
    // short by the ground.
    for (int i = 0; i < 30 && !prop->HasTriggered; ++i) RunFrames(1);
    ASSERT_TRUE(prop->HasTriggered);
    // With the player gone, nothing but gravity can account for the fall.
    Object::Destroy(player->gameObject());
    LookAway();
    float before = prop->transform()->position().y;
    RunFrames(10);
    // A loose prop has smoothing switched on when it is hit; out of sight only that is dropped,
    // while the body keeps simulating.
    EXPECT_EQ(prop->SelfBody->interpolation, RigidbodyInterpolation::None);
    EXPECT_FALSE(prop->SelfBody->isKinematic);
    EXPECT_TRUE(prop->SelfBody->detectCollisions);
    EXPECT_LT(prop->transform()->position().y, before - 0.1f) << "still simulated";
}

TEST_F(Unfreeze, ReEnablingALoosePropPutsItBackFrozen) {
    scene->Awaken();
    Rigidbody* player = Striker("Player");
    DriveStriker(player, 40);
    ASSERT_TRUE(prop->HasTriggered);
    // The player would otherwise remain in the way when the prop returns to its spawn position.
    Object::Destroy(player->gameObject());
    RunFrames(20);
    // No frame runs between switching off and on, nor before the next checks, so the reset must be
    // done by the time SetActive returns.
    prop->gameObject()->SetActive(false);
    prop->gameObject()->SetActive(true);
    EXPECT_TRUE(Frozen(*prop));
    EXPECT_EQ(prop->transform()->position(), prop->SpawnPosition);
    // Speed left over from the hit would carry the prop off during these frames.
    RunFrames(5);
    EXPECT_NEAR((prop->transform()->position() - prop->SpawnPosition).magnitude(), 0.0f, 1e-4f);
}

TEST_F(Unfreeze, ThePopulatedListSkipsInactiveProps) {
    UnfreezeOnCollision* off = AddProp("Off", {5, 0.5f, 0});
    off->gameObject()->SetActive(false);
    scene->Awaken();
    manager->PopulateList();
    // Asserted, because the next line reads the first entry.
    ASSERT_EQ(manager->UnfreezeBodies.size(), 1u);
    EXPECT_EQ(manager->UnfreezeBodies[0].get(), prop);
}

}  // namespace
}  // namespace game
