#pragma once
// A small game scene on the deterministic clock: the save store, the game
// and screen managers with one panel per screen, fuel, sound, popups, the
// camera manager, the ad manager over the ads stand-in on a manual clock
// (Step keeps it in time), two maps with spawn points and a one-entry
// roster whose vehicle is a plain object. No traffic.
#include <vector>

#include "../ads/ads_fixture.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/render/camera.hpp"
#include "game/ads/admob_manager.hpp"
#include "game/camera/camera_manager.hpp"
#include "game/core/fuel_manager.hpp"
#include "game/core/game_manager.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/vehicles/vehicle_manager.hpp"

namespace testing_support {

class GameFixture : public AdsFixture {
protected:
    using Screen = game::ScreenManager::ScreenType;

    void SetUp() override {
        AdsFixture::SetUp();
        engine::AudioMixer::Main().Reset();
    }
    void TearDown() override {
        AdsFixture::TearDown();
        engine::AudioMixer::Main().Reset();
    }

    // Builds the scene; `beforeAwake` may change fields first.
    void BuildGame() {
        engine::GameObject* root = scene->CreateGameObject("Game");
        firebase = root->AddComponent<game::FirebaseManager>();
        ads = root->AddComponent<game::AdMob_Manager>();
        save = root->AddComponent<game::SaveDataManager>();
        gm = root->AddComponent<game::GameManager>();
        gm->MainAudioMixer = &engine::AudioMixer::Main();
        screens = root->AddComponent<game::ScreenManager>();
        for (int i = 0; i < game::ScreenManager::ScreenCount; ++i) {
            engine::GameObject* panel = scene->CreateGameObject("Screen " + std::to_string(i));
            panel->SetActive(false);
            screens->ScreenObj.push_back(panel);
        }
        fuel = root->AddComponent<game::FuelManager>();
        for (int m = 0; m < 2; ++m) {
            gm->MapObjects.push_back(scene->CreateGameObject("Map " + std::to_string(m)));
            engine::GameObject* spawn = scene->CreateGameObject("Spawn " + std::to_string(m));
            spawn->transform()->SetPosition({100.0f * static_cast<float>(m + 1), 0.0f, 5.0f});
            gm->SpawnPositions.push_back(spawn->transform());
        }
        engine::GameObject* cameraObject = scene->CreateGameObject("Main Camera");
        auto* cameraManager = root->AddComponent<game::CameraManager>();
        cameraManager->MainCamera = cameraObject->AddComponent<engine::Camera>();
        camera = cameraManager;
        roster = root->AddComponent<game::VehicleManager>();
        vehicle = scene->CreateGameObject("Vehicle");
        vehicle->SetActive(false);
        game::VehicleData entry;
        entry.BikeName = "Stand-in";
        entry.Container = vehicle;
        entry.Camera3rdPersonTransform = vehicle->transform();
        roster->Vehicles.push_back(entry);
        if (beforeAwake) beforeAwake();
        scene->Awaken();
    }

    std::vector<Screen> History() const { return screens->ActiveScreens; }
    std::vector<std::string> ScreenNames() {
        std::vector<std::string> names;
        for (auto& s : JournalCalls("analytics", "screen")) names.push_back(s["screen_name"]);
        return names;
    }

    std::function<void()> beforeAwake;
    game::FirebaseManager* firebase = nullptr;
    game::AdMob_Manager* ads = nullptr;
    game::SaveDataManager* save = nullptr;
    game::GameManager* gm = nullptr;
    game::ScreenManager* screens = nullptr;
    game::FuelManager* fuel = nullptr;
    game::CameraManager* camera = nullptr;
    game::VehicleManager* roster = nullptr;
    engine::GameObject* vehicle = nullptr;
};

}  // namespace testing_support
