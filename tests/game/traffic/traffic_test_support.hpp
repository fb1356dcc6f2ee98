/*
 * Builds a small traffic world for tests: a manager with one car template and one map, hand-made
 * straight roads, and a player far away from them. A test adds and links its roads first, then
 * calls Start, and only then places cars. PlaceCar lets the manager spawn a car on a remote
 * parking road and moves the resulting lane entry to the wanted lane, so the car comes from the
 * manager's own spawning. Road and lane ids are plain indices into map 0, and a vehicle id indexes
 * the manager's car records.
 */
#pragma once
// A traffic manager in a test scene with hand-made straight roads and a
// plain car template, and helpers that put cars where a test wants them.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/layer_mask.hpp"
#include "engine/core/time.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/graphics.hpp"
#include "game/traffic/ai_car_handler.hpp"
#include "game/traffic/traffic_lane_manager.hpp"
#include "game/vehicles/vehicle_ref_data.hpp"
#include "lane_test_support.hpp"
#include "support/scene_fixture.hpp"

namespace traffic_test {

using namespace game;
using engine::GameObject;
using engine::Vector3;

inline std::shared_ptr<engine::AudioClip> SmallClip() {
    return engine::AudioSynth::Tone(300.0f, 0.3f);
}
inline std::shared_ptr<engine::AudioClip> BigClip() {
    return engine::AudioSynth::Tone(100.0f, 0.6f);
}

// The horn, wheels and hazard lights are made as children of the given root, and VehicleRefData is
// what ties them to the car. There is no collider, so a test that needs contact adds one to the
// spawned car itself.
inline engine::Prefab PlainCarTemplate() {
    return engine::Prefab{"Car", [](GameObject& root) {
                              auto* body = root.AddComponent<engine::Rigidbody>();
                              auto* handler = root.AddComponent<AICarHandler>();
                              auto* ref = root.AddComponent<VehicleRefData>();
                              GameObject* horn = root.scene()->CreateGameObject("Horn", root.transform());
                              auto* hornSource = horn->AddComponent<engine::AudioSource>();
                              hornSource->playOnAwake = false;
                              hornSource->clip = engine::AudioSynth::Tone(420.0f, 0.4f);
                              ref->HornAudio = hornSource;
                              for (int i = 0; i < 4; ++i) {
                                  GameObject* wheel =
                                      root.scene()->CreateGameObject("Wheel", root.transform());
                                  ref->Wheels.emplace_back(wheel->transform());
                              }
                              GameObject* off = root.scene()->CreateGameObject("HazardOff", root.transform());
                              off->transform()->SetLocalPosition({0, 1, -2});
                              GameObject* on = root.scene()->CreateGameObject("HazardOn", root.transform());
                              on->transform()->SetLocalPosition({0, 1, -2});
                              ref->HazardLightsOff = off->transform();
                              ref->HazardLightsOn = on->transform();
                              ref->CarHandlerScript = handler;
                              ref->Body = body;
                          }};
}

// With no steady emission and no looping, playing it gives a single burst of eight particles.
inline engine::Prefab SparkTemplate() {
    return engine::Prefab{"Spark", [](GameObject& root) {
                              auto* sparks = root.AddComponent<engine::ParticleSystem>();
                              sparks->playOnAwake = false;
                              sparks->loop = false;
                              sparks->duration = 0.35f;
                              sparks->emissionRate = 0.0f;
                              sparks->burstCount = 8;
                          }};
}

class TrafficFixture : public testing_support::SceneFixture {
protected:
    static constexpr int kPlayerLayer = 8;
    static constexpr int kTrafficLayer = 9;

    void SetUp() override {
        SceneFixture::SetUp();
        // A fixed seed makes the random spawning repeat from run to run.
        engine::Random::InitState(7);
        // The tier is global, so it is set here rather than left as another test had it.
        engine::Graphics::SetActiveTier(engine::Graphics::HighestTier);
        GameObject* go = scene->CreateGameObject("Traffic");
        tm = go->AddComponent<TrafficLaneManager>();
        tm->CarTemplates.push_back(PlainCarTemplate());
        tm->HitParticle = SparkTemplate();
        // Layers are indices but masks are bits: layer 8 becomes 1 << 8, or 256.
        tm->PlayerLayer = engine::LayerMask(1 << kPlayerLayer);
        tm->AILayer = engine::LayerMask(1 << kTrafficLayer);
        GameObject* hit = scene->CreateGameObject("HitSource");
        tm->HitSource = hit->AddComponent<engine::AudioSource>();
        // Map() refers to element 0, so this entry must exist before the first AddRoad.
        tm->TrafficData.emplace_back();
        player = scene->CreateGameObject("Player");
        player->layer = kPlayerLayer;
        // Thousands of units from the test roads and the parking road, so the player affects no
        // car until a test moves it closer.
        player->transform()->SetPosition({5000, 0, 5000});
    }
    void TearDown() override {
        // tm and player point into the scene and must not be used after this.
        scene.reset();
        SceneFixture::TearDown();
    }

    MapTrafficData& Map() { return tm->TrafficData[0]; }

    // A road of parallel straight lanes along +Z starting at z0, 4 units apart in x.
    int AddRoad(float x0, float z0, float length, int lanes = 1, int intersection = -1) {
        Road road;
        road.IntersectionID = intersection;
        for (int l = 0; l < lanes; ++l) {
            Lane lane;
            float x = x0 + 4.0f * static_cast<float>(l);
            lane.Bezier = MakeLane(*scene, {x, 0, z0}, {x, 0, z0 + length});
            // The road is not in the map yet, so the current size is the index it is about to get:
            // the first road finds size 0, gets id 0, raises RoadCount to 1 and is returned as 0.
            lane.RoadID = static_cast<int>(Map().RoadData.size());
            road.Lanes.push_back(std::move(lane));
        }
        road.LaneCount = lanes;
        Map().RoadData.push_back(std::move(road));
        Map().RoadCount = static_cast<int>(Map().RoadData.size());
        return Map().RoadCount - 1;
    }
    // The link goes one way only; a test that wants the way back adds it separately. The stored
    // count is kept equal to the list's size.
    void Link(int road, int lane, int toRoad, int toLane) {
        Lane& l = LaneAt(road, lane);
        l.JointLanes.emplace_back(toRoad, toLane);
        l.JointLaneCount = static_cast<int>(l.JointLanes.size());
    }
    Lane& LaneAt(int road, int lane) {
        return Map().RoadData[static_cast<std::size_t>(road)].Lanes[static_cast<std::size_t>(lane)];
    }

    // Finishes the scene and makes map 0 active, with the player monitored.
    void Start(bool monitorPlayer = true) {
        // Added after the test's own roads, so those keep ids from 0 upward, and before the map
        // becomes active, so the manager knows it from the start.
        parking = AddRoad(-3000, -3000, 1000);
        scene->Awaken();
        tm->SetActiveMap(0);
        if (monitorPlayer) tm->AddMonitoredTransform(player->transform());
    }

    // Spawns a car and puts its entry on the given lane at the given progress.
    int PlaceCar(int road, int lane, float progress, float speed = 1.0f) {
        // Needs Start to have run, since parking is -1 until then. The reference stays good
        // because no road is added during the call.
        Lane& park = LaneAt(parking, 0);
        int before = tm->TotalAIVehicles;
        // A spawn attempt can come to nothing, so it is repeated until the manager's total rises,
        // up to 50 times. The lane is emptied before each attempt so that no earlier car is in the
        // way.
        for (int tries = 0; tries < 50 && tm->TotalAIVehicles == before; ++tries) {
            park.ActiveAIVehicles.clear();
            park.TotalActiveAIVehicles = 0;
            tm->SpawnRandomTrafficVehicle(parking, 0);
        }
        // Thrown rather than asserted: callers index cars by the id returned.
        if (park.ActiveAIVehicles.empty())
            throw std::runtime_error("no traffic car could be spawned on the parking road");
        // Copied before the lane is cleared, because clearing destroys the entry.
        AIVehicleLaneData e = park.ActiveAIVehicles.back();
        park.ActiveAIVehicles.clear();
        park.TotalActiveAIVehicles = 0;
        e.VehicleProgress = progress;
        e.VehicleSpeed = speed;
        Lane& target = LaneAt(road, lane);
        // Goes in by progress rather than at the end, which keeps the lane in order. The separate
        // car count has to be raised by hand to match.
        target.InsertByProgress(e);
        ++target.TotalActiveAIVehicles;
        return e.VehicleID;
    }
    // Returns null once the car is no longer on that lane. The pointer leads into the lane's own
    // list, so look it up again after running frames instead of keeping it.
    AIVehicleLaneData* Entry(int road, int lane, int vehicleId) {
        for (AIVehicleLaneData& e : LaneAt(road, lane).ActiveAIVehicles)
            if (e.VehicleID == vehicleId) return &e;
        return nullptr;
    }
    CarData& Car(int id) { return tm->CarObjects[static_cast<std::size_t>(id)]; }

    TrafficLaneManager* tm = nullptr;
    GameObject* player = nullptr;
    int parking = -1;
};

}  // namespace traffic_test
