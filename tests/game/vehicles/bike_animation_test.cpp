// The rider's crash decision and IK goals on a motorbike controller that the
// test drives by hand (its object is inactive, so its Speed stays as set):
// the impact judgement over three frames, "Sand" never judged, the attitude
// test, the 3-second grace without an event, the crash volume's layers, and
// the goals while reversing and slow.
#include <gtest/gtest.h>

#include "../core/game_fixture.hpp"
#include "content/traffic/traffic_layers.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/physics/box_collider.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/vehicles/bike_animation.hpp"
#include "game/vehicles/bike_control.hpp"
#include "game/vehicles/crash_collision_handler.hpp"
#include "sdk/journal_reader.hpp"

namespace {

using namespace engine;
using game::BikeAnimation;
using Screen = game::ScreenManager::ScreenType;

// The tests set Speed and Backwards on the bike by hand, step frames, then call the rider's
// methods directly and read the outcome from the bike, the animator and the analytics journal.
// BuildRider has to run first, because the pointers below stay null until its hook has built the
// scene. Tests that expect a crash also need PastTheGrace.
class BikeAnimationTest : public testing_support::GameFixture {
protected:
    // Stores the scene building as a hook and then starts the game. The hook must be set before
    // BuildGame, since Respawn at the end already uses the rider that the hook creates.
    void BuildRider() {
        beforeAwake = [this] {
            GameObject* bikeObject = scene->CreateGameObject("Bike");
            bike = bikeObject->AddComponent<game::BikeControl>();
            GameObject* mainBody = scene->CreateGameObject("MainBody", bikeObject->transform());
            bike->BikeSettings.MainBody = mainBody->transform();
            bikeObject->SetActive(false);
            // A root object, not a child of the inactive bike, so the BikeAnimation on it stays in
            // an active hierarchy and still gets its frames.
            GameObject* holder = scene->CreateGameObject("Rider Holder");
            GameObject* player = scene->CreateGameObject("Rider", mainBody->transform());
            animator = player->AddComponent<Animator>();
            rider = holder->AddComponent<BikeAnimation>();
            rider->SelfBike = bikeObject->transform();
            rider->Player = player->transform();
            // The order left hand, right hand, left foot, right foot fixes the indices 0 to 3 by
            // which the IK test looks up `points`.
            for (auto* point : {&rider->IKPoints.LeftHand, &rider->IKPoints.RightHand,
                                &rider->IKPoints.LeftFoot, &rider->IKPoints.RightFoot}) {
                GameObject* go = scene->CreateGameObject("Goal", holder->transform());
                // The size is read before the push, so the goals stand at x = 1, 2, 3 and 4. They
                // are distinct and none is at the origin, which the IK test uses as its "not
                // written" value.
                go->transform()->SetPosition({static_cast<float>(points.size()) + 1.0f, 1.0f, 0.0f});
                points.push_back(go->transform());
                *point = go->transform();
            }
        };
        BuildGame();
        RunFrames(1);
        screens->SetScreen(Screen::Ingame, true);
        rider->Respawn();
    }
    // Steps until the time is strictly above 3 s; a DoCrash before that leaves the bike uncrashed.
    void PastTheGrace() {
        while (gm->TimeSinceLevelEnter() <= 3.0f) RunFrames(1);
    }
    // Rides at `from`, reports an impact, then the speed drops to `to` after `framesLater` frames.
    bool Judge(float from, float to, int framesLater) {
        // One rider serves every case, so the crash a previous case may have left is cleared
        // before the next speed is set.
        bike->Crashed = false;
        rider->Respawn();
        bike->Speed = from;
        RunFrames(2);
        // The argument is the sand flag: false lets a judgement start, true does not.
        rider->OnBikeCrash(false);
        RunFrames(framesLater);
        bike->Speed = to;
        // Four more frames outlast the three-frame window even when the drop came at once, so the
        // answer no longer changes when it is read.
        RunFrames(4);
        return bike->Crashed;
    }
    // Counts over the whole journal, so a test compares running totals. The callers let the game
    // settle before they count.
    std::size_t CrashEvents() {
        std::size_t n = 0;
        for (auto& e : testing_support::JournalCalls("analytics", "event"))
            if (e["name"] == "crash_event") ++n;
        return n;
    }

    game::BikeControl* bike = nullptr;
    BikeAnimation* rider = nullptr;
    Animator* animator = nullptr;
    std::vector<Transform*> points;
};

TEST_F(BikeAnimationTest, AnImpactCrashesOnlyWhenTheSpeedDropsByAQuarterWithinThreeFrames) {
    BuildRider();
    PastTheGrace();
    struct Case {
        float from, to;
        int framesLater;
        bool crashes;
    };
    // The loss needed is the larger of a quarter of the speed and 10, and meeting it exactly is
    // enough. At 60 it is 15, so 45 crashes and 46 does not. At 20 a quarter would be 5, but 10
    // applies: 9 loses 11 and crashes, 11 loses only 9. The two rules meet at 40. From -30 to -10
    // the magnitude falls by 20, well over 10.
    const Case cases[] = {
        {60.0f, 45.0f, 0, true},    // a wall at 60: 15 lost at once
        {60.0f, 46.0f, 0, false},   // a glancing touch: 14 lost
        {60.0f, 45.0f, 1, true},    // still within the three frames
        {60.0f, 30.0f, 2, false},   // too late to count
        {20.0f, 9.0f, 0, true},     // slow: at least 10 must go
        {20.0f, 11.0f, 0, false},   // a quarter is not enough below 40
        {-30.0f, -10.0f, 0, true},  // the same judged on a reversing speed
    };
    for (const Case& c : cases)
        EXPECT_EQ(Judge(c.from, c.to, c.framesLater), c.crashes)
            << c.from << " -> " << c.to << " after " << c.framesLater;
}

TEST_F(BikeAnimationTest, SandNeverStartsAJudgementButTheAttitudeTestStillCrashes) {
    BuildRider();
    // Without this the missing crash further down could be owed to the grace period instead of the
    // sand.
    PastTheGrace();
    bike->Speed = 60.0f;
    RunFrames(2);
    rider->OnBikeCrash(true);
    EXPECT_FALSE(rider->IsEvaluatingCrash);
    // A fall from 60 to 0 is far above the 15 needed, so only the sand flag keeps this from being
    // a crash.
    bike->Speed = 0.0f;
    RunFrames(3);
    EXPECT_FALSE(bike->Crashed);
    // Lying on its side: crashed at once, sand or not.
    bike->transform()->SetRotation(Quaternion::Euler(0.0f, 0.0f, 100.0f));
    // The speed has not changed since the last check, so the 100 degree roll alone must cause this
    // crash, within the call and without a frame in between.
    rider->OnBikeCrash(true);
    EXPECT_TRUE(bike->Crashed);
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(rider->Timer, rider->RestTime);
    EXPECT_FALSE(rider->Player->parent()) << "thrown off";
}

TEST_F(BikeAnimationTest, NoCrashAndNoEventInTheFirstThreeSeconds) {
    BuildRider();
    RunFrames(60);
    // Sixty frames are about one second; the assertion makes sure the first DoCrash really falls
    // inside the grace period.
    ASSERT_LE(gm->TimeSinceLevelEnter(), 3.0f);
    rider->DoCrash();
    EXPECT_FALSE(bike->Crashed);
    PastTheGrace();
    rider->DoCrash();
    Settle();
    EXPECT_TRUE(bike->Crashed);
    EXPECT_EQ(CrashEvents(), 1u);
    // The bike is still crashed here, so a repeated call must not report a second event.
    rider->DoCrash();
    Settle();
    EXPECT_EQ(CrashEvents(), 1u) << "not twice";
}

TEST_F(BikeAnimationTest, ReversingPinsOnlyTheLeftHandAndASlowRiderPutsTheLeftFootDown) {
    BuildRider();
    // A goal counts as pinned when its IK position lies within 0.0001 of the point with that
    // index.
    const auto pinned = [this](AvatarIKGoal goal, int point) {
        return Vector3::Distance(animator->GetIKPosition(goal),
                                 points[static_cast<std::size_t>(point)]->position()) < 1e-4f;
    };
    struct Case {
        float speed;
        bool backwards;
        bool leftHand, rightHand, leftFoot, rightFoot;
    };
    // The first case has a positive speed, so it is the Backwards flag that makes it reversing,
    // not the sign. The third differs from the second only in speed, 20 against 45, and loses only
    // the left foot.
    const Case cases[] = {
        {10.0f, true, true, false, false, false},  // reversing (gear 0, backwards)
        {45.0f, false, true, true, true, true},
        {20.0f, false, true, true, false, true},  // slow: the left foot is the animation's
    };
    for (const Case& c : cases) {
        bike->Speed = c.speed;
        bike->Backwards = c.backwards;
        RunFrames(2);
        // All goals go back to the origin before each pass. Otherwise the left foot pinned at 45
        // would still look pinned in the slow case after it.
        for (AvatarIKGoal g : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand,
                               AvatarIKGoal::RightHand})
            animator->SetIKPosition(g, Vector3::zero());
        rider->OnAnimatorIK(0);
        EXPECT_EQ(pinned(AvatarIKGoal::LeftHand, 0), c.leftHand) << c.speed;
        EXPECT_EQ(pinned(AvatarIKGoal::RightHand, 1), c.rightHand) << c.speed;
        EXPECT_EQ(pinned(AvatarIKGoal::LeftFoot, 2), c.leftFoot) << c.speed;
        EXPECT_EQ(pinned(AvatarIKGoal::RightFoot, 3), c.rightFoot) << c.speed;
        // The weight stays full even while reversing, when the right hand's position is not taken
        // from its point.
        EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    }
}

TEST_F(BikeAnimationTest, TheCrashVolumeCountsTheWorldButNotTheVehiclesOwnLayers) {
    // Must come before the lookups by name below; the ASSERT_GE there stops the test if a layer
    // has no index.
    content::TrafficLayers::Register();  // names "Player" and "Bike"
    BuildRider();
    PastTheGrace();
    GameObject* holder = scene->CreateGameObject("Volume");
    auto* volume = holder->AddComponent<game::CrashCollisionHandler>();
    volume->SelfBikeControl = bike;
    volume->SelfBikeAnimation = rider;
    // Makes a fresh collider for each contact. The trigger methods are called by hand with it, so
    // no physics contact is needed.
    const auto collider = [this](const char* tag, int layer) {
        GameObject* go = scene->CreateGameObject("Other");
        go->tag = tag;
        go->layer = layer;
        return go->AddComponent<BoxCollider>();
    };
    for (const char* own : {"Player", "Bike"}) {
        const int layer = LayerMask::NameToLayer(own);
        ASSERT_GE(layer, 0) << own;
        volume->OnTriggerEnter(collider("Untagged", layer));
        EXPECT_EQ(volume->TotalWorldCollisions, 0) << own;
        EXPECT_FALSE(rider->IsEvaluatingCrash) << own;
    }
    BoxCollider* sand = collider("Sand", 0);
    volume->OnTriggerEnter(sand);
    EXPECT_FALSE(rider->IsEvaluatingCrash) << "sand is not judged";
    // The ground flag is checked only after a frame, both here and after the exits.
    RunFrames(1);
    EXPECT_TRUE(bike->BikeTouchingGround);
    BoxCollider* wall = collider("Untagged", 0);
    volume->OnTriggerEnter(wall);
    EXPECT_TRUE(rider->IsEvaluatingCrash);
    // Sand and wall both count as world contacts, although only the wall starts a judgement; the
    // two own layers added nothing.
    EXPECT_EQ(volume->TotalWorldCollisions, 2);
    // Each entry needs its exit: only when both contacts are gone does the ground flag fall.
    volume->OnTriggerExit(sand);
    volume->OnTriggerExit(wall);
    RunFrames(1);
    EXPECT_FALSE(bike->BikeTouchingGround);
}

}  // namespace
