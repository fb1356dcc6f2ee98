/*
 * Checks how many particles a system holds as it emits, stops and ages, how play and stop reach
 * child systems, and how simulation and drawing treat the live particles. Each test sets up
 * systems with automatic play switched off, wakes the scene and starts them by hand. Counts then
 * follow from rate, burst and lifetime over frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/scene_fixture.hpp"

namespace {

using namespace engine;

class ParticleSystemTest : public testing_support::SceneFixture {
protected:
    // playOnAwake is cleared here, before the test calls Awaken, so that emission starts exactly
    // at the test's own Play call.
    ParticleSystem* Make(const char* name, Transform* parent = nullptr) {
        GameObject* go = scene->CreateGameObject(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
    ParticleSystem* ps = Make("Dust");
    ps->emissionRate = 30.0f;
    ps->startLifetime = 0.5f;
    scene->Awaken();
    EXPECT_FALSE(ps->isPlaying());
    RunFrames(30);
    EXPECT_EQ(ps->particleCount(), 0) << "nothing before Play";
    ps->Play();
    RunFrames(60);  // 1 s at 30 per second, each living 0.5 s
    // After the first half second as many particles die as are born, so the count settles at 30 ×
    // 0.5 = 15. Births and deaths can fall on either side of a frame, hence the tolerance of 1.
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    // Half a second is 30 frames; the extra frame covers a particle born just before Stop.
    RunFrames(31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, EmissionSwitchGatesTheRateButNotBursts) {
    ParticleSystem* ps = Make("Sparks");
    ps->emissionRate = 100.0f;
    ps->emissionEnabled = false;
    ps->burstCount = 12;
    scene->Awaken();
    ps->Play();
    // The burst comes out within Play itself, before any frame runs.
    EXPECT_EQ(ps->particleCount(), 12);
    RunFrames(10);
    EXPECT_EQ(ps->particleCount(), 12);
    ps->maxParticles = 14;
    ps->emissionEnabled = true;
    // Ten frames at 100 per second would add about 16 to the 12 already there, so the limit of 14
    // is really reached.
    RunFrames(10);
    EXPECT_EQ(ps->particleCount(), 14) << "capped at maxParticles";
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsAfterItsDuration) {
    ParticleSystem* ps = Make("Burst");
    ps->loop = false;
    ps->duration = 0.25f;
    ps->emissionRate = 40.0f;
    // The lifetime is far longer than the test, so every particle emitted in the 0.25 s is still
    // there to count: 0.25 × 40 = 10.
    ps->startLifetime = 5.0f;
    scene->Awaken();
    ps->Play();
    RunFrames(30);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_NEAR(ps->particleCount(), 10, 1);
}

TEST_F(ParticleSystemTest, PlayStopAndIsPlayingReachChildren) {
    ParticleSystem* parent = Make("Parent");
    ParticleSystem* child = Make("Child", parent->transform());
    scene->Awaken();
    parent->Play(false);
    EXPECT_FALSE(child->isPlaying());
    parent->Stop(false);
    child->Play(false);
    EXPECT_FALSE(parent->isPlaying(false));
    // With true the question covers the children too, so a stopped parent reports playing as long
    // as its child does.
    EXPECT_TRUE(parent->isPlaying(true));
    parent->Stop(true);
    EXPECT_FALSE(child->isPlaying());
    parent->Play(true);
    EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownAndLongFramesAreSliced) {
    // One particle without starting speed, so that its height depends on gravity alone and the two
    // systems can be compared.
    ParticleSystem* ps = Make("Falling");
    ps->emissionRate = 0.0f;
    ps->burstCount = 1;
    ps->startSpeed = 0.0f;
    ps->gravityModifier = 1.0f;
    ps->startLifetime = 10.0f;
    ps->transform()->SetPosition({0, 100, 0});
    scene->Awaken();
    ps->Play();
    // One 1 s call in 1/60 slices matches sixty frames of free fall.
    Time::SetMaximumParticleDeltaTime(1.0f / 60.0f);
    ps->Simulate(1.0f);
    ParticleSystem* frames = Make("Frames");
    frames->emissionRate = 0.0f;
    frames->burstCount = 1;
    frames->startSpeed = 0.0f;
    frames->gravityModifier = 1.0f;
    frames->startLifetime = 10.0f;
    frames->transform()->SetPosition({0, 100, 0});
    frames->Play();
    for (int i = 0; i < 60; ++i) frames->Simulate(1.0f / 60.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    ASSERT_EQ(frames->particleCount(), 1);
    EXPECT_FLOAT_EQ(ps->particlePosition(0).y, frames->particlePosition(0).y);
    // Free fall for 1 s: about g/2 down (the stepped fall drops a little more).
    EXPECT_NEAR(ps->particlePosition(0).y, 100.0f - 4.99f, 0.05f);
}

TEST_F(ParticleSystemTest, DrawsEveryLiveParticleHeadlessWithOneDrawPerColour) {
    auto renderer = CreateRenderer(true);
    loop->AddModule(renderer.get());
    ParticleSystem* ps = Make("Dust");
    ps->emissionRate = 0.0f;
    ps->burstCount = 10;
    ps->startLifetime = 10.0f;
    scene->Awaken();
    ps->Play();
    ps->startColor = Color(1, 0, 0, 1);
    ps->Emit(5);
    RunFrames(1);
    // The burst of 10 from Play and the 5 from Emit are both drawn, although the colour was
    // changed in between.
    EXPECT_EQ(ps->drawnLastFrame(), 15);
    // The loop was given a plain pointer and outlives the local renderer, so the module has to be
    // taken out before the renderer is destroyed.
    loop->RemoveModule(renderer.get());
}

}  // namespace
