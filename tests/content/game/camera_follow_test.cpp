// The camera manager over the riding motorbike in the game scene, headless
// on the deterministic clock at 60 frames a second with the 0.0175 s
// physics step: every angle keeps the bike in view and steady in the
// picture, although some frames have no physics step and some have two.
#include <algorithm>
#include <vector>

#include "../../game/ads/ads_fixture.hpp"
#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/render/camera.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "support/enter_map.hpp"

namespace {

using namespace engine;
using namespace game;
using namespace testing_support;
using Screen = ScreenManager::ScreenType;

// Rides the real scene with scripted keys. The loop is handed raw pointers to the scene and the
// input module, so TearDown detaches both before the fixture takes the loop down.
class CameraFollowTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        AudioMixer::Main().Reset();
        auto backend = std::make_unique<ScriptedInputBackend>();
        // Taken before the backend is moved into the module, which owns it from then on. The
        // pointer is good for as long as input lives.
        script = backend.get();
        input = std::make_unique<InputModule>(std::move(backend));
        loop->AddModule(input.get());
    }
    void TearDown() override {
        loop->SetScene(nullptr);
        game.World.reset();
        loop->RemoveModule(input.get());
        AdsFixture::TearDown();
        AudioMixer::Main().Reset();
    }
    void EnterMapZero() {
        game = content::GameScene::Build();
        loop->SetScene(game.World.get());
        RunFrames(2);
        // The shared helper advances frames through this fixture's loop by way of the callback.
        testing_support::EnterMap(game, 0, 200, [&](int n) { RunFrames(n); });
        ASSERT_TRUE(game.Screens->IsIngame());
    }
    // The followed point in the camera's frame after each of `frames` frames.
    std::vector<Vector3> InView(int frames) {
        std::vector<Vector3> out;
        Transform* camera = game.Camera->MainCamera->transform();
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            // Seen from the camera, a bike that is followed well hardly moves, although both cross
            // the world at speed. Here z is the distance ahead of the camera.
            out.push_back(camera->InverseTransformPoint(game.Camera->ActiveFollowTarget->position()));
        }
        return out;
    }
    // The largest frame-to-frame change of the point's motion in the picture.
    static float Shake(const std::vector<Vector3>& view) {
        // Takes the second difference of three neighbouring frames, so an even drift does not
        // count as shake. Depths of 5.0, 5.1, 5.2 give 0, while 5.0, 5.1, 5.0 give 0.2. With fewer
        // than three samples the result is 0.
        float worst = 0.0f;
        for (std::size_t i = 2; i < view.size(); ++i)
            worst = std::max(worst, (view[i] - view[i - 1] * 2.0f + view[i - 2]).magnitude());
        return worst;
    }

    content::GameScene game;
    ScriptedInputBackend* script = nullptr;
    std::unique_ptr<InputModule> input;
};

TEST_F(CameraFollowTest, EveryAngleFollowsTheRidingBikeSteadily) {
    EnterMapZero();
    const VehicleData* entry = game.Roster->GetActiveVehicle();
    const BikeControl* bike = entry->BikeScript.get();
    // The key is not released again, so the bike keeps accelerating through all the angles.
    script->Next().KeyDown(KeyCode::W);
    RunFrames(120);  // up to speed
    ASSERT_GT(bike->Speed, 20.0f);
    // The checks need a physics step that differs from the frame time of about 0.0167 s. With
    // equal steps, the uneven frames they look for would not occur.
    ASSERT_NEAR(Time::fixedDeltaTime(), 0.0175f, 1e-6f);
    Transform* camera = game.Camera->MainCamera->transform();
    const Vector3 spawn = game.Game->SpawnPositions[0]->position();
    for (int angle = 0; angle < CameraManager::AngleCount; ++angle) {
        SCOPED_TRACE(CameraManager::AngleName(angle));
        game.Camera->CameraAngle = angle;
        // Back to the start of the road, riding on (as the world wrap moves it).
        Vector3 back = spawn - bike->transform()->position();
        // Moves the bike along the ground only and keeps its height. Each angle then rides the
        // same stretch of road, and the bike does not run out of it.
        back.y = 0.0f;
        game.Game->SeamlessTeleport(back);
        game.Camera->SetCameraAngle(angle, true);
        RunFrames(60);  // the blended angles settle
        const Vector3 from = bike->transform()->position();
        const std::vector<Vector3> view = InView(60);
        // Sixty frames are one second, so this asks for more than 15 units per second. A standing
        // bike would look steady without proving anything.
        EXPECT_GT(Vector3::Distance(bike->transform()->position(), from), 15.0f) << "the bike rides on";
        // At this angle the camera sits on the bike's own mount, so it is compared with that point
        // and the checks on distance and shake are passed over.
        if (angle == 1) {
            EXPECT_LT(Vector3::Distance(camera->position(), entry->Camera1stPersonTransform->position()),
                      1e-3f);
            continue;
        }
        EXPECT_GT(view.back().z, 2.0f) << "the bike is in front of the camera";
        EXPECT_LT(Shake(view), 0.02f) << "the bike jumps about in the picture";
    }
    EXPECT_FALSE(bike->Crashed);
}

TEST_F(CameraFollowTest, TheBikeAndTheCameraMoveInEveryFrameAlsoWithoutAPhysicsStep) {
    EnterMapZero();
    const BikeControl* bike = game.Roster->GetActiveVehicle()->BikeScript.get();
    script->Next().KeyDown(KeyCode::W);
    RunFrames(120);
    ASSERT_GT(bike->Speed, 20.0f);
    Transform* camera = game.Camera->MainCamera->transform();
    const Vector3 spawn = game.Game->SpawnPositions[0]->position();
    for (int angle : {0, 1, 4}) {
        SCOPED_TRACE(CameraManager::AngleName(angle));
        Vector3 back = spawn - bike->transform()->position();
        back.y = 0.0f;
        game.Game->SeamlessTeleport(back);
        game.Camera->CameraAngle = angle;
        game.Camera->SetCameraAngle(angle, false);
        RunFrames(30);
        ASSERT_FALSE(bike->Crashed);
        int framesWithoutStep = 0;
        for (int frame = 0; frame < 60; ++frame) {
            // Fixed time moves on only with a physics step, so an unchanged value after the frame
            // means that it had none. The exact comparison is intended.
            const float fixedTime = Time::fixedTime();
            const Vector3 cameraWas = camera->position();
            const Vector3 bikeWas = bike->transform()->position();
            RunFrames(1);
            if (Time::fixedTime() == fixedTime) ++framesWithoutStep;
            // At 20 units per second a frame covers about 0.33 units, so 0.05 leaves room for
            // slower moments but still fails on a frame that stands still.
            EXPECT_GT(Vector3::Distance(bike->transform()->position(), bikeWas), 0.05f) << frame;
            EXPECT_GT(Vector3::Distance(camera->position(), cameraWas), 0.05f) << frame;
        }
        // Makes sure that the case was met. Sixty frames last 1.0 s and hold about 57 steps of
        // 0.0175 s, so a few frames go without one.
        EXPECT_GT(framesWithoutStep, 0) << "the step does not divide the frame";
    }
}

TEST_F(CameraFollowTest, WhilePausedTheHeadingStillBlendsOnRealTime) {
    EnterMapZero();
    script->Next().KeyDown(KeyCode::W);
    RunFrames(90);
    game.Camera->CameraAngle = 0;
    game.Camera->SetCameraAngle(0, false);
    // Pausing comes after the ride, so the camera already has a heading to return to.
    game.Game->SetPausedState(true);
    Transform* camera = game.Camera->MainCamera->transform();
    // Turned away from the heading, the camera swings back although no physics step runs.
    camera->SetRotation(Quaternion::Euler(0.0f, game.Camera->LastTargetAngle + 90.0f, 0.0f));
    // One second of real time has to bring the camera from 90 degrees off to within 10.
    RunFrames(60);
    // DeltaAngle takes the short way round, so 355 and 5 degrees are 10 apart, not 350. The
    // absolute value accepts either side.
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(camera->eulerAngles().y, game.Camera->LastTargetAngle)), 10.0f);
}

}  // namespace
