// The street bike ridden into a wall on map 0 at full throttle: at 60 the
// impact throws the rider off with one "Crash Event"; touching it at walking
// pace loses too little speed to count as a crash.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../../game/ads/ads_fixture.hpp"
#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_module.hpp"
#include "engine/input/scripted_input_backend.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/bike_animation.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/crash_collision_handler.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "sdk/journal_reader.hpp"
#include "support/enter_map.hpp"

namespace {

using namespace engine;

class RiderWallTest : public testing_support::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        Input::Reset();
        auto backend = std::make_unique<ScriptedInputBackend>();
        script = backend.get();
        module = std::make_unique<InputModule>(std::move(backend), tilt);
        loop->AddModule(module.get());
    }
    void TearDown() override {
        loop->SetScene(nullptr);
        game.World.reset();
        loop->RemoveModule(module.get());
        module.reset();
        Input::Reset();
        AdsFixture::TearDown();
        AudioMixer::Main().Reset();
        Physics::ResetSettings();
    }

    // Map 0 entered on the street bike, standing at the spawn point past the first 3 seconds.
    void EnterMapZero() {
        ASSERT_TRUE(testing_support::StartMapInGame(game, *loop, 0, [&](int n) { RunFrames(n); }));
        game::VehicleData* entry = game.Roster->GetActiveVehicle();
        ASSERT_TRUE(entry && entry->BikeScript);
        bike = entry->BikeScript.get();
        rider = bike->SelfBikeAnimation.get();
        volume = entry->Container->GetComponentInChildren<game::CrashCollisionHandler>();
        ASSERT_TRUE(rider && volume);
        while (game.Game->TimeSinceLevelEnter() <= 3.0f) RunFrames(1);
    }

    // Full throttle up to `speed`, then a wall across the way `gap` metres ahead of the crash
    // volume, ridden into with the throttle held. Returns the speed when the volume touched it.
    float RideIntoAWall(float speed, float gap) {
        script->Next().Key(KeyCode::W, true);
        for (int i = 0; i < 900 && bike->Speed < speed; ++i) RunFrames(1);
        EXPECT_GE(bike->Speed, speed);
        EXPECT_FALSE(bike->Crashed) << "nothing in the way before the wall";
        EXPECT_EQ(volume->TotalWorldCollisions, 0);
        Vector3 ahead = bike->transform()->forward();
        ahead.y = 0.0f;
        ahead = ahead.normalized();
        const float reach = volume->GetComponent<BoxCollider>()->size.z * 0.5f;
        GameObject* wall = game.World->CreateGameObject("Wall");
        wall->transform()->SetPosition(volume->transform()->position() + ahead * (reach + gap + 0.3f));
        wall->transform()->SetRotation(Quaternion::LookRotation(ahead));
        wall->AddComponent<BoxCollider>()->size = {8.0f, 3.0f, 0.6f};
        for (int i = 0; i < 120 && volume->TotalWorldCollisions == 0; ++i) RunFrames(1);
        EXPECT_GT(volume->TotalWorldCollisions, 0) << "the wall was reached";
        return bike->Speed;
    }
    std::size_t CrashEvents() {
        std::size_t n = 0;
        for (auto& e : testing_support::JournalCalls("analytics", "event"))
            if (e["name"] == "crash_event") ++n;
        return n;
    }

    std::optional<TiltEmulator> tilt;
    ScriptedInputBackend* script = nullptr;
    std::unique_ptr<InputModule> module;
    content::GameScene game;
    game::BikeControl* bike = nullptr;
    game::BikeAnimation* rider = nullptr;
    game::CrashCollisionHandler* volume = nullptr;
};

TEST_F(RiderWallTest, AtSixtyTheImpactThrowsTheRiderOff) {
    EnterMapZero();
    RideIntoAWall(60.0f, 4.0f);
    // Each report is judged over the three frames after it; where the frames fall between
    // physics steps the body may report again before the speed drop shows.
    RunFrames(10);
    EXPECT_TRUE(bike->Crashed);
    EXPECT_FALSE(rider->Player->parent()) << "thrown off";
    EXPECT_EQ(CrashEvents(), 1u);
}

TEST_F(RiderWallTest, AtWalkingPaceTheTouchIsNoCrash) {
    EnterMapZero();
    EXPECT_LT(RideIntoAWall(4.0f, 0.4f), 10.0f) << "too slow to lose 10";
    RunFrames(30);
    EXPECT_FALSE(bike->Crashed);
    EXPECT_TRUE(rider->Player->parent()) << "still seated";
    EXPECT_EQ(CrashEvents(), 0u);
}

}  // namespace
