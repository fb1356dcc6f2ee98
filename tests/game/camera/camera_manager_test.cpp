// The camera manager's parts the level flow uses: modes, angles and their
// store, the chase step's heading and the seamless teleport wait.
#include "game/camera/camera_manager.hpp"
#include <cmath>
#include "game/camera/menu_orbit_view.hpp"

#include "engine/core/time.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_widget.hpp"
#include "game/ui/ingame_message_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "game/water/water_detection_handler.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using Mode = CameraManager::CameraMode;

// Moves a follow target by hand and checks what the CameraManager does with its camera, its stored
// angle and its underwater overlay. Build creates and wakes the scene, so a test that needs a
// stored angle or a setting in place at wake-up writes it before calling Build. After that the
// target moves only when a test moves it, and each RunFrames lets the manager react. SetUp and
// TearDown open and close an in-memory preference store around every test.
class CameraManagerTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        PlayerPrefs::OpenInMemory();
        // The plain chase camera unless a test asks for wall avoidance.
        Settings::Set(CameraManager::AvoidWallsSetting, "false");
    }
    // The base tears down first, while the store and settings are still in place. Both are dropped
    // afterwards, so the wall setting cannot reach another test.
    void TearDown() override {
        SceneFixture::TearDown();
        PlayerPrefs::Close();
        Settings::Clear();
    }
    // The target moves before each frame, so every chase step sees 0.25 units of fresh travel. At
    // 60 frames a second, 240 frames cover 60 units in 4 seconds.
    void DriveAlongZ(int frames) {
        for (int i = 0; i < frames; ++i) {
            target->SetPosition(target->position() + Vector3{0.0f, 0.0f, 0.25f});  // 15 units/s
            RunFrames(1);
        }
    }
    // The fields are filled in between AddComponent and Awaken, so the manager already has its
    // camera, overlay and target when it wakes. The water handler sits on the camera's own object,
    // where the overlay test expects the manager to have found it.
    void Build() {
        camera = scene->CreateGameObject("Camera")->AddComponent<Camera>();
        water = camera->gameObject()->AddComponent<WaterDetectionHandler>();
        overlay = scene->CreateGameObject("Underwater");
        manager = scene->CreateGameObject("Manager")->AddComponent<CameraManager>();
        manager->MainCamera = camera;
        manager->UnderwaterUIOverlay = overlay;
        target = scene->CreateGameObject("Target")->transform();
        manager->ActiveFollowTarget = target;
        messages = scene->CreateGameObject("Messages")->AddComponent<IngameMessageManager>();
        messages->MessageLabel = scene->CreateGameObject("MessageLabel")->AddComponent<UILabel>();
        scene->Awaken();
        RunFrames(1);
    }
    Camera* camera = nullptr;
    WaterDetectionHandler* water = nullptr;
    GameObject* overlay = nullptr;
    CameraManager* manager = nullptr;
    Transform* target = nullptr;
    IngameMessageManager* messages = nullptr;
};

TEST_F(CameraManagerTest, AnglesWrapAndAreStored) {
    Build();
    manager->SetCameraMode(Mode::Ingame);
    // Angles run from 0 to 4, so the step after 4 goes to 0 and never reaches 5.
    manager->CameraAngle = 4;
    manager->NextCameraAngle();
    EXPECT_EQ(manager->CameraAngle, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CameraAngle", -1), 0);
    EXPECT_EQ(messages->MessageLabel->text(), "3rd Person Camera") << "a chosen angle is named";
    // Clearing the label lets the last check tell a new message from the one NextCameraAngle has
    // just shown.
    messages->MessageLabel->SetText("");

    manager->CameraAngle = -3;
    // The test writes the field directly and passes the same value back in. Both -3 and 5 lie
    // outside 0 to 4 and end as 0, not as the nearest valid angle, which for 5 would be 4.
    manager->SetCameraAngle(manager->CameraAngle, false);
    EXPECT_EQ(manager->CameraAngle, 0);
    manager->CameraAngle = 5;
    manager->SetCameraAngle(manager->CameraAngle, false);
    EXPECT_EQ(manager->CameraAngle, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CameraAngle", -1), 0);
    EXPECT_EQ(messages->MessageLabel->text(), "") << "an angle the player did not choose is not named";
}

TEST_F(CameraManagerTest, AnOutOfRangeStoredAngleBecomesTheChaseAngle) {
    PlayerPrefs::SetInt("CameraAngle", 9);
    Build();
    manager->SetCameraMode(Mode::Ingame);
    manager->SetCameraAngle(manager->CameraAngle, false);
    EXPECT_EQ(manager->CameraAngle, 0);
    // The corrected angle must also replace the 9 in the store, or the bad value would be loaded
    // again at the next start.
    EXPECT_EQ(PlayerPrefs::GetInt("CameraAngle", -1), 0);
    EXPECT_FALSE(manager->IsHalfFOVMode);
}

TEST_F(CameraManagerTest, AStoredFirstPersonAngleSetsTheNearClipOnEnteringTheGame) {
    PlayerPrefs::SetInt("CameraAngle", 1);
    Build();
    // The stored angle is loaded during Build, but the near clip plane keeps its menu value until
    // the mode and then the angle are set.
    EXPECT_EQ(manager->CameraAngle, 1);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);  // menu mode
    manager->SetCameraMode(Mode::Ingame);
    manager->SetCameraAngle(manager->CameraAngle, false);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.01f);
    EXPECT_TRUE(manager->IsHalfFOVMode);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);  // halving 60 changes nothing
    // The field of view becomes 60 + (80 - 60) / 2 = 70. Halving the whole value would give 40.
    manager->SetCameraFOV(80.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 70.0f);  // the offset from 60 is halved
    // No angle is set here and first person is still selected, so the change of mode alone has to
    // restore the near plane.
    manager->SetCameraMode(Mode::Menu);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);
}

TEST_F(CameraManagerTest, TheChaseFollowsBehindTheDirectionOfTravel) {
    Build();
    manager->SetCameraMode(Mode::Ingame);
    // Four seconds of steady driving let the camera settle 6 behind and 3 above the target before
    // the offset is measured.
    DriveAlongZ(240);
    const Vector3 offset = camera->transform()->position() - target->position();
    EXPECT_NEAR(offset.x, 0.0f, 0.3f);
    EXPECT_NEAR(offset.z, -6.0f, 0.5f);
    EXPECT_NEAR(offset.y, 3.0f, 0.1f);
    // Standing still keeps the heading.
    const float heading = manager->LastTargetAngle;
    // A target at rest has no direction of travel to take a heading from, so the last heading has
    // to be held.
    RunFrames(60);
    EXPECT_FLOAT_EQ(manager->LastTargetAngle, heading);
}

TEST_F(CameraManagerTest, AfterATeleportTheCameraWaitsForTheTarget) {
    Build();
    manager->SetCameraMode(Mode::Ingame);
    RunFrames(10);
    const Vector3 jump{1000.0f, 0.0f, 0.0f};
    manager->SeamlessTeleport(jump);
    // Read after the teleport call, so any shift made by the call itself is part of the baseline
    // and only the following frames are tested for stillness.
    const Vector3 moved = camera->transform()->position();
    RunFrames(5);  // the target has not arrived: nothing moves
    EXPECT_EQ(camera->transform()->position(), moved);
    EXPECT_TRUE(manager->HasBeenTeleported);
    // The wait ends once the target has made the same jump of 1000 along x, and a single frame is
    // enough to notice it.
    target->SetPosition(target->position() + jump);
    RunFrames(1);
    EXPECT_FALSE(manager->HasBeenTeleported);
}

TEST_F(CameraManagerTest, AWrapInFirstPersonDoesNotFreezeTheChaseAfterwards) {
    Build();
    auto* roster = scene->CreateGameObject("Roster")->AddComponent<VehicleManager>();
    VehicleData entry;
    // Both camera points are the follow target itself, so changing the view does not bring in a
    // second position.
    entry.Camera3rdPersonTransform = target;
    entry.Camera1stPersonTransform = target;
    roster->Vehicles.push_back(entry);
    manager->SetCameraMode(Mode::Ingame);
    DriveAlongZ(30);
    manager->CameraAngle = 1;
    manager->SetCameraAngle(1, true);
    DriveAlongZ(300);  // 75 units in first person, then wrapped back
    // Here the target jumps before the teleport is announced, the reverse of the order in the test
    // above, and it happens while first person is active.
    target->SetPosition(target->position() - Vector3{0.0f, 0.0f, 200.0f});
    manager->SeamlessTeleport({0.0f, 0.0f, -200.0f});
    DriveAlongZ(10);
    manager->CameraAngle = 0;
    manager->SetCameraAngle(0, true);
    // Counted from the start of the drive, the target is now at 7.5 + 75 - 200 + 2.5 + 2.5 =
    // -112.5, so the camera belongs near -118.5. Ten frames are a sixth of a second, so a chase
    // still waiting for the old jump would fail here.
    DriveAlongZ(10);
    const Vector3 behind = target->position() - camera->transform()->position();
    EXPECT_NEAR(behind.z, 6.0f, 0.5f) << "the chase follows at once";
    EXPECT_NEAR(manager->LastTargetAngle, 0.0f, 1.0f);
}

TEST_F(CameraManagerTest, WhileSkiddingTheHeadingFollowsTheOverrideAtTheFasterRate) {
    Build();
    manager->SetCameraMode(Mode::Ingame);
    // Travelling along +z, the car points along +x.
    manager->EnableOverrideVelocity(Vector3{1.0f, 0.0f, 0.0f});
    target->SetPosition(target->position() + Vector3{0.0f, 0.0f, 0.25f});
    RunFrames(1);
    const float dt = Time::unscaledDeltaTime();
    ASSERT_GT(dt, 0.0f);
    // One step blends from rest by dt x 25 towards the override over dt.
    const Vector3 v = Vector3{1.0f, 0.0f, 0.0f} / dt;
    // With a frame of 1/60 s, v.x is 60 and the blend is 25/60, which gives 25. The fmin caps the
    // blend at 1 for frames longer than 1/25 s, so the velocity cannot overshoot the override.
    EXPECT_NEAR(manager->LastVelocity.x, v.x * std::fmin(dt * 25.0f, 1.0f), 1e-3f);
    EXPECT_NEAR(manager->LastVelocity.z, 0.0f, 1e-4f);
    // Heading 0 is +z and 90 is +x. Blending up from rest changes the speed but not the direction,
    // so the heading is already 90 after one step.
    EXPECT_NEAR(manager->LastTargetAngle, 90.0f, 1e-3f);
    manager->DisableOverrideVelocity();
    const Vector3 before = manager->LastVelocity;
    target->SetPosition(target->position() + Vector3{0.0f, 0.0f, 0.25f});
    RunFrames(1);
    const Vector3 travel = Vector3{0.0f, 0.0f, 0.25f} / dt;
    // Without the override the rate drops to 5, a blend of 5/60 per frame. From x = 25 and a
    // travel of 15 along z, one step leaves about 22.9 on x and 1.25 on z.
    const Vector3 expected = Vector3::Lerp(before, travel, dt * 5.0f);
    EXPECT_NEAR(manager->LastVelocity.x, expected.x, 1e-2f);
    EXPECT_NEAR(manager->LastVelocity.z, expected.z, 1e-2f);
}

TEST_F(CameraManagerTest, TheOverlayShowsWhileTheCameraIsInWater) {
    Build();
    ASSERT_EQ(manager->MainCameraWaterDetectionHandler(), water);
    // Hidden by hand first, so finding it active later proves that the manager switched it on.
    overlay->SetActive(false);
    GameObject* lake = scene->CreateGameObject("Lake");
    lake->tag = "Water";
    Collider* surface = lake->AddComponent<BoxCollider>();
    // The trigger callback is called directly, so no collider has to overlap the camera. The tag
    // set above marks the collider as water.
    water->OnTriggerEnter(surface);
    RunFrames(1);  // in every mode
    EXPECT_TRUE(manager->UnderwaterEffectActive);
    EXPECT_TRUE(overlay->activeSelf());
    water->OnTriggerExit(surface);
    RunFrames(1);
    EXPECT_FALSE(manager->UnderwaterEffectActive);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(CameraManagerTest, WithWallAvoidanceTheChaseCameraStaysInFrontOfAWall) {
    // Replaces the "false" from SetUp and has to come before Build, so that the manager comes up
    // with AvoidWalls on.
    Settings::Set(CameraManager::AvoidWallsSetting, "true");
    Build();
    ASSERT_TRUE(manager->AvoidWalls);
    Scene::SetActive(scene.get());
    manager->SetCameraMode(Mode::Ingame);
    DriveAlongZ(240);
    // The target stops with a wall across the road 3 behind it.
    GameObject* wall = scene->CreateGameObject("Wall");
    wall->transform()->SetPosition(target->position() - Vector3{0.0f, 0.0f, 3.0f});
    wall->AddComponent<BoxCollider>()->size = {20.0f, 20.0f, 0.5f};
    RunFrames(30);
    // The wall is 0.5 thick and centred 3 behind the target, so its near face is 2.75 behind. The
    // usual place at 6 behind would put the camera on the far side.
    const float wallFace = target->position().z - 3.0f + 0.25f;
    const Vector3 cam = camera->transform()->position();
    EXPECT_GE(cam.z, wallFace + manager->WallClearance - 0.05f);
    EXPECT_LT(cam.z, target->position().z);  // still behind the target, just closer
    // Switched off, the camera goes back to its place behind the wall.
    manager->AvoidWalls = false;
    // One frame is enough for the camera to be back at 6 behind.
    RunFrames(1);
    EXPECT_NEAR(camera->transform()->position().z - target->position().z, -6.0f, 0.5f);
}

TEST_F(CameraManagerTest, TheMenuViewCirclesOnlyInMenuMode) {
    Build();
    auto* orbit = camera->gameObject()->AddComponent<MenuOrbitView>();
    orbit->Center = {10.0f, 0.0f, 20.0f};
    RunFrames(2);
    const Vector3 first = camera->transform()->position();
    EXPECT_NEAR(first.y, orbit->Height, 1e-3f);
    // Center has a y of 0, so flattening the camera's y as well leaves the horizontal distance,
    // which must equal the radius.
    EXPECT_NEAR(Vector3::Distance({first.x, 0.0f, first.z}, orbit->Center), orbit->Radius, 1e-2f);
    RunFrames(60);
    EXPECT_GT(Vector3::Distance(camera->transform()->position(), first), 1.0f);
    manager->SetCameraMode(Mode::Ingame);
    // With the chase target gone, any movement in the next ten frames could only come from the
    // menu view.
    manager->ActiveFollowTarget.reset();  // nothing to follow: the camera stays put
    const Vector3 held = camera->transform()->position();
    RunFrames(10);
    EXPECT_EQ(camera->transform()->position(), held);
}

}  // namespace
