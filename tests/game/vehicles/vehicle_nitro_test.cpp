// The keyboard boost: a steady push along the body's own forward axis while
// the key is held, or one kick per press, never beyond maxVelocity.
#include "game/vehicles/vehicle_nitro.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input_fixture.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

namespace {

using namespace engine;
using game::VehicleNitro;

class VehicleNitroTest : public testing_support::InputFixture {
protected:
    // Without gravity or a floor only the boost changes the velocity. The fixed step of 1/60 s
    // makes the pushes per second predictable.
    void SetUp() override {
        InputFixture::SetUp();
        Physics::ResetSettings();
        Physics::SetGravity(Vector3::zero());
        Time::SetFixedDeltaTime(1.0f / 60.0f);
    }
    void TearDown() override {
        InputFixture::TearDown();
        Physics::ResetSettings();
    }
    // Mode and limit are set before Awaken, so the component starts with them. The turn by 90
    // degrees makes forward the world's X axis, so a push along world Z would show up at once.
    VehicleNitro* Build(VehicleNitro::Mode mode, float maxVelocity) {
        GameObject* car = scene->CreateGameObject("Car");
        car->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +X
        car->AddComponent<BoxCollider>();
        body = car->AddComponent<Rigidbody>();
        body->mass = 1200.0f;
        auto* nitro = car->AddComponent<VehicleNitro>();
        nitro->mode = mode;
        nitro->maxVelocity = maxVelocity;
        scene->Awaken();
        Scene::SetActive(scene.get());
        return nitro;
    }
    Rigidbody* body = nullptr;
};

TEST_F(VehicleNitroTest, HoldingTheKeyAcceleratesAlongTheBodyUpToTheLimit) {
    VehicleNitro* nitro = Build(VehicleNitro::Mode::Acceleration, 50.0f);
    // The test does not hand over the body; the component has found it on its own object.
    EXPECT_EQ(nitro->m_body.get(), body);
    script->Next().Key(KeyCode::N, true);
    RunFrames(60);
    EXPECT_NEAR(body->velocity().x, 10.0f, 0.5f) << "10 m/s^2 for a second, whatever the mass";
    EXPECT_NEAR(body->velocity().z, 0.0f, 1e-3f);
    nitro->maxVelocity = 12.0f;
    // Two more seconds at 10 m/s^2 would reach about 30. One step adds only 0.17, so stopping at
    // the limit of 12 stays below 12.5 even if the last push goes slightly over.
    RunFrames(120);
    EXPECT_LT(body->velocity().x, 12.5f);
    script->Next().Key(KeyCode::N, false);
}

TEST_F(VehicleNitroTest, EachPressKicksOnceBelowTheLimit) {
    Build(VehicleNitro::Mode::Impulse, 15.0f);
    for (int press = 1; press <= 3; ++press) {
        script->Next().Key(KeyCode::N, true);
        // Held for ten frames, yet only one kick may follow. The release afterwards lets the next
        // press count as a new one.
        RunFrames(10);
        script->Next().Key(KeyCode::N, false);
        RunFrames(3);
        // Each kick adds 10. The limit is compared with the speed before the kick: at 10, below
        // 15, the second press still lifts it to 20, and the third then does nothing.
        EXPECT_NEAR(body->velocity().x, std::min(press, 2) * 10.0f, 0.01f) << "press " << press;
    }
}

}  // namespace
