/*
 * Feeds hand-made collisions to the handler of one placed traffic car and checks the sound,
 * sparks, physics state and hazard lights that follow. The hit sound source and the spark counter
 * belong to the traffic manager, so the checks read them there, while the cooldown and the lights
 * are read from the handler. A hit starts a cooldown that silences the next ones, so the order of
 * hits within a test matters. Collisions are passed straight to OnCollisionEnter, and frames are
 * run where time has to pass.
 */
#include "game/traffic/ai_car_handler.hpp"

#include <gtest/gtest.h>

#include "engine/physics/collision.hpp"
#include "game/vehicles/vehicle_manager.hpp"
#include "traffic_test_support.hpp"

using namespace traffic_test;

namespace {

// Holds a road, one car on it and a spare object whose layer a test can set before using it as the
// other side of a hit.
class AICarHandlerTest : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        // The clips are assigned before Start, so the manager has both sounds when it begins
        // running.
        tm->SmallHitSound = SmallClip();
        tm->BigHitSound = BigClip();
        road = AddRoad(0, 0, 200);
        Start();
        player->transform()->SetPosition({0, 0, 110});
        id = PlaceCar(road, 0, 0.5f, 0.0f);
        RunFrames(1);
        other = scene->CreateGameObject("Other");
    }

    // Builds a collision whose relative velocity lies along z alone, so its magnitude equals the
    // given speed. The contact point (1, 2, 3) is an easily recognised place to which the hit
    // source must move.
    engine::Collision HitBy(GameObject* from, float speed) {
        engine::Collision c;
        c.gameObject = from;
        c.relativeVelocity = {0, 0, speed};
        engine::ContactPoint p;
        p.point = {1, 2, 3};
        c.contacts.push_back(p);
        return c;
    }
    // Looks the handler up through the car id at each call instead of keeping a pointer.
    AICarHandler& Handler() { return *Car(id).CarHandler; }
    engine::AudioSource& Source() { return *tm->HitSource; }
    // Counts the one-shot voices now on the shared hit source; each true flag adds one. Tests with
    // several hits compare the count before and after.
    int Shots() const {
        int n = 0;
        for (const engine::AudioVoice& v : tm->HitSource->voices()) n += v.oneShot;
        return n;
    }

    int road = -1;
    int id = -1;
    GameObject* other = nullptr;
};

}  // namespace

TEST_F(AICarHandlerTest, ImpactSoundAndSparksFollowTheRelativeSpeed) {
    struct Case {
        float speed;
        bool big;
        float volume;
        bool spark;
    };
    // The volumes fit speed / 15 held between 0.3 and 1.0 for the small sound (9 / 15 = 0.6, while
    // 2 is raised to 0.3 and 20 is cut to 1.0), and speed / 40 with a ceiling of 2.0 for the big
    // one (60 / 40 = 1.5, 100 is cut to 2.0).
    for (Case c : {Case{9, false, 0.6f, false}, Case{20, false, 1.0f, true}, Case{60, true, 1.5f, true},
                   Case{2, false, 0.3f, false}, Case{100, true, 2.0f, true}}) {
        // The previous case left a cooldown of 0.1, which would swallow this hit.
        Handler().ImpactCooldown = 0.0f;
        int sparkBefore = tm->SparkID;
        int shotsBefore = Shots();
        Handler().OnCollisionEnter(HitBy(player, c.speed));
        ASSERT_EQ(Shots(), shotsBefore + 1) << c.speed;
        const engine::AudioVoice& shot = Source().voices().back();
        EXPECT_EQ(shot.clip, c.big ? tm->BigHitSound : tm->SmallHitSound) << c.speed;
        EXPECT_NEAR(shot.volumeScale, c.volume, 1e-5f) << c.speed;
        // A spark shows as a change of SparkID, so the value before the hit is compared and not a
        // fixed number.
        EXPECT_EQ(tm->SparkID != sparkBefore, c.spark) << c.speed;
        EXPECT_TRUE(Source().transform()->position() == Vector3(1, 2, 3));
        // The pitch is checked as a range, since no single value is promised.
        EXPECT_GE(Source().pitch, 0.9f);
        EXPECT_LE(Source().pitch, 1.1f);
        EXPECT_FLOAT_EQ(Handler().ImpactCooldown, 0.1f);
    }
}

TEST_F(AICarHandlerTest, IgnoringCollisionsMeansSilenceAfterTheFirstHit) {
    Handler().OnCollisionEnter(HitBy(player, 20));
    Handler().OnCollisionEnter(HitBy(player, 20));
    other->layer = kTrafficLayer;
    Handler().OnCollisionEnter(HitBy(other, 20));
    // Thirty frames are half a second, well beyond the 0.1 cooldown in length, and the hit after
    // them must still be silent.
    RunFrames(30);
    Handler().OnCollisionEnter(HitBy(player, 20));
    EXPECT_EQ(Shots(), 1);
    EXPECT_TRUE(Car(id).IsOnRoad);
}

TEST_F(AICarHandlerTest, PlayerHitMakesTheCarPhysicalWithoutASound) {
    GameObject* rosterObj = scene->CreateGameObject("Vehicles");
    auto* roster = rosterObj->AddComponent<VehicleManager>();
    VehicleData bike;
    bike.SelfBody = player->AddComponent<engine::Rigidbody>();
    // The roster stores a copy of the vehicle, but both copies refer to the same Rigidbody, so the
    // local one can be used to check the velocity below.
    roster->Vehicles.push_back(bike);
    // This is the velocity the player's body must have after the hit, so the collision does not
    // cost the player speed.
    roster->LastVelocity = {0, 0, 30};
    tm->TrafficActionWhenHit = ActionWhenHit::StopBecomePhysical;

    // With this action the first contact turns the car into a physical body and does nothing else
    // audible: no shot, no spark and no cooldown. The cooldown staying at zero is what lets the
    // next contact sound at once.
    Handler().OnCollisionEnter(HitBy(player, 25));
    CarData& car = Car(id);
    EXPECT_FALSE(car.IsOnRoad);
    EXPECT_TRUE(Handler().IsHazardLightsEnabled);
    EXPECT_FALSE(car.VehicleBody->isKinematic);
    EXPECT_TRUE(car.VehicleBody->useGravity);
    EXPECT_EQ(car.VehicleBody->interpolation, engine::RigidbodyInterpolation::Interpolate);
    EXPECT_TRUE(bike.SelfBody->velocity() == Vector3(0, 0, 30));
    EXPECT_EQ(Shots(), 0);
    EXPECT_EQ(tm->SparkID, 0);
    EXPECT_EQ(Handler().ImpactCooldown, 0.0f);
    // The next contact is an impact.
    Handler().OnCollisionEnter(HitBy(player, 25));
    EXPECT_EQ(Shots(), 1);
    EXPECT_EQ(tm->SparkID, 1);
}

TEST_F(AICarHandlerTest, OtherLayersAreIgnored) {
    // A layer that must not count as an impact. The ignored hit must also leave the cooldown
    // alone, or the traffic hit that follows would be silent.
    other->layer = 3;
    Handler().OnCollisionEnter(HitBy(other, 50));
    EXPECT_EQ(Shots(), 0);
    EXPECT_EQ(Handler().ImpactCooldown, 0.0f);
    other->layer = kTrafficLayer;
    Handler().OnCollisionEnter(HitBy(other, 50));
    EXPECT_EQ(Shots(), 1);
}

TEST_F(AICarHandlerTest, HazardLightsBlinkEveryHalfSecondWhileOn) {
    AICarHandler& h = Handler();
    // The lit and unlit models trade places: the one to show sits at HLOrigPos and the other at
    // HLMovedPos. Neither has to be switched on or off.
    engine::Transform* on = h.HazardLights_Enabled.get();
    engine::Transform* off = h.HazardLights_Disabled.get();
    EXPECT_TRUE(h.HLOrigPos == Vector3(0, 1, -2));
    h.SetHazardLights(false);
    EXPECT_TRUE(on->localPosition() == h.HLMovedPos);
    EXPECT_TRUE(off->localPosition() == h.HLOrigPos);
    // Set by hand to see it count down; 0.1 seconds is about six frames.
    h.ImpactCooldown = 0.1f;
    h.SetHazardLights(true);
    EXPECT_TRUE(on->localPosition() == h.HLOrigPos);
    EXPECT_TRUE(off->localPosition() == h.HLMovedPos);
    RunFrames(31);  // just past 0.5 s: first flip shows the lights-on model
    EXPECT_TRUE(h.IsHLEnabled);
    EXPECT_TRUE(on->localPosition() == h.HLOrigPos);
    EXPECT_EQ(h.ImpactCooldown, 0.0f);  // run down by the frame time
    // Turning the lights on shows the lit model at once, and the first flip merely brings the flag
    // in line with it. The second flip, near frame 61, is therefore the first to hide it.
    RunFrames(30);
    EXPECT_FALSE(h.IsHLEnabled);
    EXPECT_TRUE(on->localPosition() == h.HLMovedPos);
    EXPECT_TRUE(off->localPosition() == h.HLOrigPos);
    RunFrames(30);
    EXPECT_TRUE(h.IsHLEnabled);
    h.SetHazardLights(false);
    RunFrames(1);
    EXPECT_FALSE(h.IsHLEnabled);
    EXPECT_TRUE(off->localPosition() == h.HLOrigPos);
    EXPECT_TRUE(on->localPosition() == h.HLMovedPos);
    EXPECT_FALSE(h.enabled());  // nothing to blink: no frame work
}
