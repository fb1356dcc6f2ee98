// Two small scene components: KeepUpright holds a fixed world rotation under
// a turning parent, ResetExplosion replays the "Explosion" effect every 2 s.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/fx/particle_system.hpp"
#include "game/vehicles/keep_upright.hpp"
#include "game/vehicles/reset_explosion.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;

class SceneHelpersTest : public testing_support::SceneFixture {};

TEST_F(SceneHelpersTest, KeepUprightHoldsItsWorldRotationWhateverTheParentDoes) {
    GameObject* parent = scene->CreateGameObject("Wheel");
    GameObject* child = scene->CreateGameObject("Marker", parent->transform());
    auto* keep = child->AddComponent<game::KeepUpright>();
    scene->Awaken();
    // The parent is also tilted about the other two axes, so undoing the yaw alone would not be
    // enough.
    for (float yaw : {30.0f, 120.0f, 275.0f}) {
        parent->transform()->SetRotation(Quaternion::Euler(10.0f, yaw, 40.0f));
        RunFrames(1);
        // A quaternion and its negative are the same rotation, so the dot product may be near 1 or
        // -1. Squaring it removes the sign.
        EXPECT_GT(Quaternion::Dot(child->transform()->rotation(), Quaternion::Euler(0, 180, 90)) *
                      Quaternion::Dot(child->transform()->rotation(), Quaternion::Euler(0, 180, 90)),
                  0.9999f)
            << yaw;
    }
    EXPECT_GT(std::fabs(Quaternion::Dot(keep->WantedRot, Quaternion::Euler(keep->KeepRot))), 0.9999f);
}

TEST_F(SceneHelpersTest, ResetExplosionReplaysTheNamedEffectEveryTwoSeconds) {
    GameObject* effect = scene->CreateGameObject("Explosion");
    auto* ps = effect->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    // Short enough that a replay is over long before the next one is due.
    ps->duration = 0.2f;
    ps->burstCount = 10;
    GameObject* holder = scene->CreateGameObject("Replayer");
    auto* replay = holder->AddComponent<game::ResetExplosion>();
    scene->Awaken();
    RunFrames(1);
    // The test never assigns the effect; the component has found it by the name of its object.
    EXPECT_EQ(replay->Explosion.get(), ps);
    RunFrames(100);  // 1.7 s
    EXPECT_FALSE(ps->isPlaying());
    // 126 frames in all are 2.1 s: the replay began at about 2.0 s and is still inside its 0.2 s.
    RunFrames(25);  // past 2 s
    EXPECT_TRUE(ps->isPlaying());
    // The timer has started again from the replay, so it reads about 0.1 and not 2.1.
    EXPECT_LT(replay->TimeElapsed, 0.5f);
}

}  // namespace
