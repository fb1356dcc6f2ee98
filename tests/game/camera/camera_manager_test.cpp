// The camera manager's parts the level flow uses: modes, angles and their
// store, the chase step's heading and the seamless teleport wait.
#include "game/camera/camera_manager.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/render/camera.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using Mode = CameraManager::CameraMode;

class CameraManagerTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        PlayerPrefs::OpenInMemory();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        PlayerPrefs::Close();
    }
    void Build() {
        camera = scene->CreateGameObject("Camera")->AddComponent<Camera>();
        manager = scene->CreateGameObject("Manager")->AddComponent<CameraManager>();
        manager->MainCamera = camera;
        target = scene->CreateGameObject("Target")->transform();
        manager->ActiveFollowTarget = target;
        scene->Awaken();
        RunFrames(1);
    }
    Camera* camera = nullptr;
    CameraManager* manager = nullptr;
    Transform* target = nullptr;
};

TEST_F(CameraManagerTest, AnglesWrapAndAreStored) {
    Build();
    manager->SetCameraMode(Mode::Ingame);
    manager->CameraAngle = 4;
    manager->NextCameraAngle();
    EXPECT_EQ(manager->CameraAngle, 0);
    EXPECT_STREQ(CameraManager::AngleName(manager->CameraAngle), "3rd Person Camera");
    EXPECT_EQ(PlayerPrefs::GetInt("CameraAngle", -1), 0);
    manager->CameraAngle = -3;
    manager->SetCameraAngle(manager->CameraAngle, false);
    EXPECT_EQ(manager->CameraAngle, 0);
}

TEST_F(CameraManagerTest, AStoredFirstPersonAngleSetsTheNearClipOnEnteringTheGame) {
    PlayerPrefs::SetInt("CameraAngle", 1);
    Build();
    EXPECT_EQ(manager->CameraAngle, 1);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);  // menu mode
    manager->SetCameraMode(Mode::Ingame);
    manager->SetCameraAngle(manager->CameraAngle, false);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.01f);
    EXPECT_TRUE(manager->IsHalfFOVMode);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);  // halving 60 changes nothing
    manager->SetCameraMode(Mode::Menu);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);
}

TEST_F(CameraManagerTest, TheChaseFollowsBehindTheDirectionOfTravel) {
    Build();
    manager->SetCameraMode(Mode::Ingame);
    for (int i = 0; i < 240; ++i) {
        target->SetPosition(target->position() + Vector3{0.0f, 0.0f, 0.25f});  // 15 units/s along +z
        RunFrames(1);
    }
    const Vector3 offset = camera->transform()->position() - target->position();
    EXPECT_NEAR(offset.x, 0.0f, 0.3f);
    EXPECT_NEAR(offset.z, -6.0f, 0.5f);
    EXPECT_NEAR(offset.y, 3.0f, 0.1f);
    // Standing still keeps the heading.
    const float heading = manager->LastTargetAngle;
    RunFrames(60);
    EXPECT_FLOAT_EQ(manager->LastTargetAngle, heading);
}

TEST_F(CameraManagerTest, AfterATeleportTheCameraWaitsForTheTarget) {
    Build();
    manager->SetCameraMode(Mode::Ingame);
    RunFrames(10);
    const Vector3 jump{1000.0f, 0.0f, 0.0f};
    manager->SeamlessTeleport(jump);
    const Vector3 moved = camera->transform()->position();
    RunFrames(5);  // the target has not arrived: nothing moves
    EXPECT_EQ(camera->transform()->position(), moved);
    EXPECT_TRUE(manager->HasBeenTeleported);
    target->SetPosition(target->position() + jump);
    RunFrames(1);
    EXPECT_FALSE(manager->HasBeenTeleported);
}

}  // namespace
