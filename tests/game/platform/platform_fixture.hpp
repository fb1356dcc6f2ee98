#pragma once
// A scene with the platform managers on one object, over fresh stand-ins.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/debug.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/platform/firebase_manager.hpp"
#include "game/platform/firebase_messaging_manager.hpp"
#include "sdk/journal_reader.hpp"
#include "support/scene_fixture.hpp"

namespace testing_support {

class PlatformFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        data = std::make_unique<TempDataFolder>();
        engine::Settings::Clear();
        engine::PlayerPrefs::OpenInMemory();
        ResetSdks();
        ResetGame();
    }
    void TearDown() override {
        SceneFixture::TearDown();  // destroys the managers first
        ResetSdks();
        ResetGame();
        engine::PlayerPrefs::Close();
        engine::Settings::Clear();
        data.reset();
    }

    static void ResetGame() {
        game::FirebaseManager::functionQueue.clear();
        game::FirebaseMessagingManager::OnSubscribeActionComplete.Clear();
        game::FirebaseMessagingManager::OnSubscribeActionFailed.Clear();
        game::FirebaseMessagingManager::OnUnsubscribeActionComplete.Clear();
        game::FirebaseMessagingManager::OnUnsubscribeActionFailed.Clear();
    }

    // The managers' object, built and awakened like the game's.
    game::FirebaseManager* AddManagers(bool debugMode = false) {
        auto* go = scene->CreateGameObject("Firebase");
        auto* manager = go->AddComponent<game::FirebaseManager>();
        manager->debugMode = debugMode;
        scene->Awaken();
        return manager;
    }

    // Lets the SDK's worker answer and the main thread act on it.
    void Settle(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            sdk::TaskWorker::Shared().WaitIdle();
            RunFrames(1);
        }
    }

    // Event lines and names without the token report that readiness brings.
    static std::vector<nlohmann::json> GameEvents() {
        std::vector<nlohmann::json> out;
        for (auto& e : JournalCalls("analytics", "event")) {
            if (e["name"] != "messaging_token") out.push_back(e);
        }
        return out;
    }
    static std::vector<std::string> GameEventNames() {
        std::vector<std::string> names;
        for (auto& e : GameEvents()) names.push_back(e["name"]);
        return names;
    }

    std::unique_ptr<TempDataFolder> data;
};

}  // namespace testing_support
