// The roster: unlocks at creation and while driving, the distance
// accounting and its labels, the vehicle switch, sirens.
#include "game/vehicles/vehicle_manager.hpp"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/ui/ui_label.hpp"
#include "game/audio/siren_handler.hpp"
#include "game/core/save_data_manager.hpp"
#include "game/core/screen_manager.hpp"
#include "game/ui/ingame_label_manager.hpp"
#include "game/vehicles/bike_control.hpp"
#include "support/scene_fixture.hpp"

namespace {

using engine::Debug;
using engine::LogType;
using game::SirenTypes;
using game::VehicleData;
using game::VehicleManager;

// Counts the times its object is switched on and off.
class EnableCounter : public engine::Component {
public:
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class VehicleManagerTest : public testing_support::SceneFixture {
protected:
    // The preferences are kept in memory, so the saved miles of one test cannot reach another or
    // touch the disk.
    void SetUp() override {
        SceneFixture::SetUp();
        engine::PlayerPrefs::OpenInMemory();
    }
    // The scene goes first, so the preferences are still open while its components are taken down.
    void TearDown() override {
        SceneFixture::TearDown();
        engine::PlayerPrefs::Close();
    }

    // A roster of motorbike entries with these thresholds; the controllers sit on
    // inactive objects so the test sets their Speed by hand.
    void Build(std::vector<float> thresholds, float savedMiles) {
        // The saved total must be in the preferences before Awaken at the end, because the roster
        // loads it and does its first unlocks from it there.
        engine::PlayerPrefs::SetFloat(VehicleManager::DriveDistanceKey, savedMiles);
        engine::GameObject* root = scene->CreateGameObject("Services");
        save = root->AddComponent<game::SaveDataManager>();
        screens = root->AddComponent<game::ScreenManager>();
        // One panel for each screen type, at the index of its enum value. Only the in-game one is
        // active, so the roster sees a game in progress.
        for (int i = 0; i < game::ScreenManager::ScreenCount; ++i) {
            engine::GameObject* panel = scene->CreateGameObject("Panel " + std::to_string(i));
            panel->SetActive(i == static_cast<int>(game::ScreenManager::ScreenType::Ingame));
            screens->ScreenObj.push_back(panel);
        }
        roster = root->AddComponent<VehicleManager>();
        for (std::size_t i = 0; i < thresholds.size(); ++i) {
            VehicleData entry;
            entry.BikeName = "Bike " + std::to_string(i);
            entry.MilageNeededToUse = thresholds[i];
            engine::GameObject* container = scene->CreateGameObject(entry.BikeName);
            container->AddComponent<EnableCounter>();
            // Only the first container is on, to match the active id of 0 with which the roster
            // starts.
            container->SetActive(i == 0);
            entry.Container = container;
            engine::GameObject* controller = scene->CreateGameObject("Controller", container->transform());
            // Kept off even when its container is switched on, since SetActive on a parent leaves
            // a child's own flag alone.
            controller->SetActive(false);
            entry.BikeScript = controller->AddComponent<game::BikeControl>();
            roster->Vehicles.push_back(entry);
        }
        engine::GameObject* labels = scene->CreateGameObject("Labels");
        speedLabel = scene->CreateGameObject("Speed", labels->transform())->AddComponent<engine::UILabel>();
        distanceLabel =
            scene->CreateGameObject("Miles", labels->transform())->AddComponent<engine::UILabel>();
        roster->IngameSpeedometerLabel = speedLabel;
        roster->IngameTotalDriveDistanceLabel = distanceLabel;
        // Last on purpose: by now the entries, screens and labels that the components look at are
        // all in place.
        scene->Awaken();
    }
    game::BikeControl& Bike(int id) { return *roster->Vehicles[static_cast<std::size_t>(id)].BikeScript; }

    VehicleManager* roster = nullptr;
    game::SaveDataManager* save = nullptr;
    game::ScreenManager* screens = nullptr;
    engine::UILabel* speedLabel = nullptr;
    engine::UILabel* distanceLabel = nullptr;
};

TEST_F(VehicleManagerTest, EntriesWithinTheSavedTotalUnlockSilentlyAtCreation) {
    // With 2 miles saved, 0 and 1.5 lie below the total, 2.0 equals it and still unlocks, and 10
    // stays locked with 10 - 2 = 8 miles to go.
    Build({0.0f, 1.5f, 2.0f, 10.0f}, 2.0f);
    EXPECT_FLOAT_EQ(roster->TotalDriveDistance, 2.0f);
    EXPECT_TRUE(roster->Vehicles[0].IsUnlocked);
    EXPECT_TRUE(roster->Vehicles[1].IsUnlocked);
    EXPECT_TRUE(roster->Vehicles[2].IsUnlocked) << "a threshold equal to the total";
    EXPECT_FALSE(roster->Vehicles[3].IsUnlocked);
    EXPECT_FALSE(Debug::CaptureContains(LogType::Log, "New car unlocked!"));
    EXPECT_TRUE(roster->CanUseVehicle(2));
    EXPECT_FALSE(roster->CanUseVehicle(3));
    EXPECT_FLOAT_EQ(roster->MilesNeededVehicle(3), 8.0f);
}

TEST_F(VehicleManagerTest, CrossingAThresholdUnlocksOnceInTheFrameOfTheIncrement) {
    Build({0.0f, 2.5f}, 2.4f);
    // 1800 mph for a 1/60 s frame is half a mile a minute: 0.00833 miles a frame.
    Bike(0).Speed = 1800.0f / 2.23694f;
    EXPECT_FLOAT_EQ(roster->GetSpeed(), 1800.0f) << "the motorbike's Speed converted once more";
    int frames = 0;
    // The missing 0.1 mile takes about 12 frames at 0.00833 each; the limit of 100 only ends the
    // loop if the total stops growing.
    while (roster->TotalDriveDistance < 2.5f && frames < 100) {
        // While the total is short of 2.5 the entry must stay locked. The loop ends after the
        // frame that crosses it, so the check behind the loop covers that very frame.
        EXPECT_FALSE(roster->Vehicles[1].IsUnlocked);
        RunFrames(1);
        ++frames;
    }
    EXPECT_TRUE(roster->Vehicles[1].IsUnlocked) << "the unlock test runs after the frame's increment";
    // The total stays above the threshold for another 30 frames, so a message repeated in each
    // frame would show in the count.
    RunFrames(30);
    std::size_t messages = 0;
    for (const auto& entry : Debug::Captured())
        if (entry.message == "New car unlocked!\nBike 1") ++messages;
    EXPECT_EQ(messages, 1u);
    EXPECT_GT(roster->TotalDriveDistanceSession, 0.1f);
    // The session's miles start from 0 while the total starts from the saved 2.4, so both must
    // have grown by the same amount.
    EXPECT_NEAR(roster->TotalDriveDistance - 2.4f, roster->TotalDriveDistanceSession, 1e-4f);
}

TEST_F(VehicleManagerTest, LabelsShowTheSpeedAndTheTotalOfTheFrameBefore) {
    Build({0.0f}, 1.234f);
    RunFrames(1);
    EXPECT_EQ(speedLabel->text(), "0 mph");
    EXPECT_EQ(distanceLabel->text(), "1.23 miles");
    roster->UpdateSpeedLabel(-12);
    EXPECT_EQ(speedLabel->text(), "12 mph") << "the absolute value while reversing";
    Bike(0).Speed = 3600.0f / 2.23694f;  // a mile a second
    // This frame adds 1/60 mile, 1.234 + 0.0167 = 1.2507, but the distance label was written
    // before the addition. The next frame shows 1.25.
    RunFrames(1);
    EXPECT_EQ(speedLabel->text(), "3600 mph");
    EXPECT_EQ(distanceLabel->text(), "1.23 miles") << "the label lags the total by a frame";
    RunFrames(1);
    EXPECT_EQ(distanceLabel->text(), "1.25 miles");
    // Without the labels nothing is remembered, so every frame tries again.
    roster->IngameSpeedometerLabel = nullptr;
    // A value that no real speed leaves behind, so any write to it would be noticed; it must stay
    // until there is a label to update.
    roster->LastSpeed = -1;
    RunFrames(1);
    EXPECT_EQ(roster->LastSpeed, -1);
}

TEST_F(VehicleManagerTest, AnUnknownIdWarnsAndTheActiveIdSwitchesInPlace) {
    Build({0.0f, 0.0f}, 0.0f);
    // Differs from the 0 miles in the preferences, so the check below can tell whether the change
    // of vehicle saved the total.
    roster->TotalDriveDistance = 3.0f;
    // There are two entries, so id 2 is the first one past the end. It is refused and the active
    // vehicle stays.
    roster->OnVehicleChanged(2);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning,
                                       "Selected player vehicle does not exist in the PlayerVehicles list!"));
    EXPECT_EQ(roster->ActiveVehicleId, 0);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(VehicleManager::DriveDistanceKey), 3.0f) << "saved anyway";

    auto* counter = roster->Vehicles[0].Container->GetComponent<EnableCounter>();
    // The container was already switched on while the scene was built, so only the difference from
    // here on counts.
    int enables = counter->enables, disables = counter->disables;
    roster->OnVehicleChanged(0);
    EXPECT_EQ(counter->disables, disables + 1) << "the same container off ...";
    EXPECT_EQ(counter->enables, enables + 1) << "... and on again";
    EXPECT_EQ(save->PlayerAnalytics.LastSelectedVehicleID, 0);

    // The new vehicle has to take over the place of the old one, so the old one is moved away from
    // where both were created.
    roster->Vehicles[0].Container->transform()->SetPosition({5, 1, 7});
    roster->OnVehicleChanged(1);
    EXPECT_EQ(roster->ActiveVehicleId, 1);
    EXPECT_FALSE(roster->Vehicles[0].Container->activeSelf());
    EXPECT_TRUE(roster->Vehicles[1].Container->activeSelf());
    EXPECT_EQ(roster->Vehicles[1].Container->transform()->position(), engine::Vector3(5, 1, 7));
    EXPECT_EQ(save->PlayerAnalytics.LastSelectedVehicleID, 1);
}

TEST_F(VehicleManagerTest, NextSirenStepsThroughTheSoundsAndFromYelpSwitchesAllOff) {
    Build({0.0f, 0.0f}, 0.0f);
    // A reference into the roster's first bike, so the sources assigned below are the ones the
    // roster plays.
    game::BikeControl::BikeSound& sounds = Bike(0).BikeSounds;
    engine::GameObject* holder = roster->Vehicles[0].Container.get();
    // The sources sit on the container, which is active for the first entry, and not on the
    // controller's inactive object.
    sounds.StingerSiren = holder->AddComponent<engine::AudioSource>();
    sounds.WailSiren = holder->AddComponent<engine::AudioSource>();
    sounds.YelpSiren = holder->AddComponent<engine::AudioSource>();
    for (engine::AudioSource* s : {sounds.StingerSiren.get(), sounds.WailSiren.get(), sounds.YelpSiren.get()})
        s->clip = engine::AudioSynth::Tone(440.0f, 0.5f);
    auto* lights = holder->AddComponent<game::SirenHandler>();
    roster->Vehicles[0].Siren = lights;
    // A readout refreshed only on request: each change asks for it.
    auto* labels = holder->AddComponent<game::IngameLabelManager>();
    labels->SirenLabel = scene->CreateGameObject("Siren")->AddComponent<engine::UILabel>();
    // The label would otherwise refresh by itself, and the text checks would not prove that each
    // siren change asks for it.
    ASSERT_TRUE(labels->SirenLabelManualUpdate);
    EXPECT_TRUE(roster->HasActiveVehicleGotSiren());
    EXPECT_FALSE(roster->IsActiveVehicleSirenOn());
    // The three arrays run in parallel: step i must give type order[i], the text shown[i] and the
    // sound playing[i].
    const SirenTypes order[] = {SirenTypes::Stinger, SirenTypes::Wail, SirenTypes::Yelp};
    const char* shown[] = {"Stinger", "Wail", "Yelp"};
    engine::AudioSource* playing[] = {sounds.StingerSiren.get(), sounds.WailSiren.get(),
                                      sounds.YelpSiren.get()};
    for (int i = 0; i < 3; ++i) {
        roster->NextSiren();
        EXPECT_EQ(roster->Vehicles[0].ActiveSirenType, order[i]);
        EXPECT_EQ(labels->SirenLabel->text(), shown[i]);
        // Checks all three sounds in every step, so the previous siren must have stopped when the
        // next one starts.
        for (int j = 0; j < 3; ++j) EXPECT_EQ(playing[j]->isPlaying(), i == j) << i << " " << j;
        EXPECT_TRUE(lights->SirenActive);
    }
    // The fourth step leaves Yelp for None instead of going round to Stinger, and the lights go
    // out with the sound.
    roster->NextSiren();
    EXPECT_EQ(roster->Vehicles[0].ActiveSirenType, SirenTypes::None);
    EXPECT_EQ(labels->SirenLabel->text(), "None");
    for (engine::AudioSource* s : playing) EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(lights->SirenActive);
    EXPECT_FALSE(roster->IsActiveVehicleSirenOn());

    // A vehicle without a stinger turns every request into None.
    roster->OnVehicleChanged(1);
    // The second entry was given no siren sources, so the request for Wail falls back to None.
    roster->ChangeSirenType(SirenTypes::Wail);
    EXPECT_EQ(roster->Vehicles[1].ActiveSirenType, SirenTypes::None);
}

}  // namespace
