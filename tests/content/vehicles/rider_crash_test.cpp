// The rider crashing in the game on map 0: thrown off as a ragdoll with the
// camera on the pelvis and one "Crash Event", then seated again after the
// rest time with the motorbike stood upright where it lay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../game/ads/ads_fixture.hpp"
#include "content/game/game_scene.hpp"
#include "content/game/menu_actions.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/message_popup_manager.hpp"
#include "game/vehicles/bike_animation.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "sdk/journal_reader.hpp"
#include "support/enter_map.hpp"

namespace {

using namespace engine;

// Both tests start map 0 in the game, take the active bike from the roster and call DoCrash
// directly instead of riding into something. The first follows the full cycle, comparing the
// rider's parent, animator, camera target and the bike's pose before the crash, while lying and
// after reseating. The second attaches a collision counter to the bike's body and checks that it
// stays at zero while the ragdoll falls.
class RiderCrashTest : public testing_support::AdsFixture {
protected:
    void TearDown() override {
        // The loop must let go of the scene before the world that owns it is destroyed.
        loop->SetScene(nullptr);
        game.World.reset();
        AdsFixture::TearDown();
        AudioMixer::Main().Reset();
        Physics::ResetSettings();
    }
    content::GameScene game;
};

TEST_F(RiderCrashTest, ThrownOffAsARagdollThenSeatedAgainWithTheBikeUprightWhereItLies) {
    ASSERT_TRUE(testing_support::StartMapInGame(game, *loop, 0, [&](int n) { RunFrames(n); }));
    game::VehicleData* entry = game.Roster->GetActiveVehicle();
    ASSERT_TRUE(entry && entry->BikeScript);
    game::BikeControl* bike = entry->BikeScript.get();
    game::BikeAnimation* rider = bike->SelfBikeAnimation.get();
    ASSERT_TRUE(rider && rider->SelfAnimator && rider->Player && rider->Pelvis);
    // Remembered now because the crash detaches the rider; after the rest time the parent must be
    // this same transform again.
    const Transform* seat = rider->Player->parent();
    for (Rigidbody* b : rider->Player->gameObject()->GetComponentsInChildren<Rigidbody>())
        EXPECT_TRUE(b->isKinematic) << "seated: the ragdoll is inert";
    while (game.Game->TimeSinceLevelEnter() <= 3.0f) RunFrames(1);

    rider->DoCrash();
    Settle();
    EXPECT_TRUE(bike->Crashed);
    EXPECT_FALSE(rider->Player->parent());
    EXPECT_FALSE(rider->SelfAnimator->enabled());
    EXPECT_EQ(game.Camera->ActiveFollowTarget.get(), rider->Pelvis.get());
    std::size_t events = 0;
    // The journal is searched by event name, so other analytics calls do not disturb the count.
    for (auto& e : testing_support::JournalCalls("analytics", "event"))
        if (e["name"] == "crash_event") ++events;
    EXPECT_EQ(events, 1u);
    // The bike falls on its side while the rider lies.
    Rigidbody* body = entry->SelfBody.get();
    // Laid over by hand to 85 degrees of roll, so that being upright later can only come from the
    // reseating, not from a bike that never fell.
    body->SetRotation(Quaternion::Euler(0.0f, 40.0f, 85.0f));
    const Vector3 pelvisStart = rider->Pelvis->position();
    RunFrames(120);
    EXPECT_LT(rider->Pelvis->position().y, pelvisStart.y) << "the rider fell";
    for (Rigidbody* b : rider->Player->gameObject()->GetComponentsInChildren<Rigidbody>())
        EXPECT_FALSE(b->isKinematic);

    const Vector3 lying = body->position();
    // Read after the bike has lain for 120 frames, since it may have turned from the 40 degrees
    // set above.
    const float yaw = bike->transform()->eulerAngles().y;
    // Stops on the first frame the crash flag clears, so the checks see the bike before it can
    // roll away; 400 frames is the upper limit.
    for (int i = 0; i < 400 && bike->Crashed; ++i) RunFrames(1);
    EXPECT_FALSE(bike->Crashed) << "seated again after the rest time";
    EXPECT_EQ(rider->Player->parent(), seat);
    EXPECT_TRUE(rider->SelfAnimator->enabled());
    EXPECT_EQ(game.Camera->ActiveFollowTarget.get(), entry->Camera3rdPersonTransform.get());
    const Vector3 e = bike->transform()->eulerAngles();
    // DeltaAngle takes the short way round, so a roll of 359 degrees counts as 1 off upright, not
    // 359.
    EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(0.0f, e.z)), 0.0f, 2.0f) << "upright";
    EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(0.0f, e.x)), 0.0f, 2.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(yaw, e.y), 0.0f, 10.0f) << "facing as it lay";
    EXPECT_LT(Vector3::Distance(body->position(), lying), 3.0f) << "where it lay, not back on a road";
}

// The ragdoll starts inside the bike when the rider is thrown off: the two
// must not push each other, which drove the bike down through the road.
class TouchRecorder : public Component {
public:
    Transform* Watched = nullptr;
    int Touches = 0;
    void OnCollisionEnter(const Collision& c) override {
        // Bones are children of the watched root, so a hit by any of them counts, and they stay
        // its children once the rider is detached from the bike. Contacts with the road or scenery
        // are ignored.
        if (c.gameObject && Watched && c.gameObject->transform()->IsChildOf(Watched)) ++Touches;
    }
};

TEST_F(RiderCrashTest, TheThrownRiderNeverPushesTheBike) {
    ASSERT_TRUE(testing_support::StartMapInGame(game, *loop, 0, [&](int n) { RunFrames(n); }));
    game::VehicleData* entry = game.Roster->GetActiveVehicle();
    ASSERT_TRUE(entry && entry->BikeScript && entry->SelfBody);
    game::BikeAnimation* rider = entry->BikeScript->SelfBikeAnimation.get();
    ASSERT_TRUE(rider && rider->Player);
    auto* recorder = entry->SelfBody->gameObject()->AddComponent<TouchRecorder>();
    // Set before the crash, so contacts are counted from the very first step of the throw, when
    // ragdoll and bike still overlap.
    recorder->Watched = rider->Player.get();
    while (game.Game->TimeSinceLevelEnter() <= 3.2f) RunFrames(1);
    Rigidbody* body = entry->SelfBody.get();
    // Moving at 12 m/s, the bike would run into a rider that falls behind or beneath it
    // differently from one at rest.
    body->SetVelocity(body->transform()->forward() * 12.0f);
    rider->DoCrash();
    RunFrames(120);
    EXPECT_EQ(recorder->Touches, 0) << "the rider's bones touched the bike";
}

}  // namespace
