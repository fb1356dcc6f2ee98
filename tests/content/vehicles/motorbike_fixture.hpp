#pragma once
// The street bike on a flat street, ridden with scripted keys through the
// game's input manager: W/S throttle and brake, A/D steering, F wheelie,
// Left Shift handbrake, N nitro.
#include <gtest/gtest.h>

#include <cmath>

#include "content/vehicles/motorbike_builder.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/key_code.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/terrain_collider.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "game/input/input_manager_fixture.hpp"
#include "game/vehicles/bike_control.hpp"

namespace motorbike_test {

using engine::KeyCode;
using engine::Vector3;

class MotorbikeFixture : public testing_support::InputManagerFixture {
protected:
    static constexpr float Step = 0.0175f;

    void SetUp() override {
        InputManagerFixture::SetUp();
        engine::Physics::ResetSettings();
        engine::Time::SetFixedDeltaTime(Step);
    }
    void TearDown() override {
        InputManagerFixture::TearDown();
        engine::Physics::ResetSettings();
    }

    // Ground of the given surface tag, the bike standing on it, everything awake.
    void Build(const char* surface = content::MotorbikeBuilder::StreetTag,
               content::MotorbikeBuilder::Kind kind = content::MotorbikeBuilder::Kind::Street,
               bool flatGround = true) {
        if (flatGround) {
            // A flat height field, as the game's terrain is: ray hits land exactly on it.
            engine::GameObject* ground = scene->CreateGameObject("Ground");
            ground->tag = surface;
            ground->transform()->SetPosition({-3000, 0, -3000});
            auto* terrain = ground->AddComponent<engine::TerrainCollider>();
            terrain->resolution = 33;
            terrain->size = {6000, 10, 6000};
            terrain->heights.assign(33 * 33, 0.0f);
        }
        entry = content::MotorbikeBuilder::Build(*scene, kind, content::TrafficLayers::Register());
        entry.Container->transform()->SetPosition({0, 0.82f, 0});
        bike = entry.BikeScript.get();
        body = entry.SelfBody.get();
        AddManager();
        engine::Scene::SetActive(scene.get());
        Seconds(1.0f);  // settle on the suspension
    }

    void Hold(KeyCode key, bool down) { script->Next().Key(key, down); }
    void Seconds(float s) { RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Full throttle until Speed reaches `speed` (or the time runs out).
    void AccelerateTo(float speed, float limit = 30.0f) {
        Hold(KeyCode::W, true);
        for (int i = 0; i < static_cast<int>(limit * 60.0f) && bike->Speed < speed; ++i) RunFrames(1);
        Hold(KeyCode::W, false);
    }
    // Roll angle of the body, -180 ... 180.
    float Roll() const { return game::BikeControl::FixDegrees(bike->transform()->eulerAngles().z); }
    float Pitch() const { return game::BikeControl::FixDegrees(bike->transform()->eulerAngles().x); }

    game::VehicleData entry;
    game::BikeControl* bike = nullptr;
    engine::Rigidbody* body = nullptr;
};

}  // namespace motorbike_test
