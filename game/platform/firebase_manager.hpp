#pragma once
// Brings up the analytics SDK once per run, keeps the player's anonymous id
// and holds back analytics and messaging requests made before the SDK is
// ready, replaying them in order once it is. Lives on the persistent
// platform object with the analytics and messaging managers.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "game/platform/initialised_event.hpp"
#include "sdk/analytics/firebase_app.hpp"

namespace game {

class FirebaseAnalyticsManager;
class FirebaseMessagingManager;

class FirebaseManager : public engine::Component {
public:
    static constexpr const char* UserIdKey = "firebase_user_id";
    // Deployment settings; the server key is a secret and is never logged.
    static constexpr const char* DynamicLinkBaseSetting = "firebase.dynamic_link_base";
    static constexpr const char* ServerKeySetting = "firebase.server_key";

    // The first one created is kept.
    static FirebaseManager* instance;
    static InitialisedEvent OnFirebaseInitialised;
    // Requests made before readiness; main thread only.
    static std::deque<std::function<void()>> functionQueue;

    bool debugMode = false;
    std::string uniqueGameIdentifier = "unique_game_id";
    std::string dynamicLinkBase;
    std::string serverKey;

    std::string persistantUserId;
    bool isFirstSession = false;
    FirebaseAnalyticsManager* analyticsManager = nullptr;
    FirebaseMessagingManager* messagingManager = nullptr;
    std::chrono::system_clock::time_point epochStart{};

    FirebaseManager();

    static bool IsInitialised();
    static void AddToInitialiseQueue(std::function<void()> action);
    std::string GetPathFriendlyIdentifier() const;
    std::int64_t GetTimestamp() const;

    // Written by the SDK's worker thread, read on the main thread.
    bool isInitialised() const { return ready->initialised.load(); }
    sdk::FirebaseApp* app() const { return ready->app.load(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct ReadyState {
        std::atomic<bool> initialised{false};
        std::atomic<sdk::FirebaseApp*> app{nullptr};
    };

    void LoadOrCreateUserId();
    void FirebaseInitialised();
    engine::Routine InvokeQueuedFunctions();

    // Shared with the SDK's callback, which may outlive this component.
    std::shared_ptr<ReadyState> ready = std::make_shared<ReadyState>();
    InitialisedEvent::Subscription initialisedSubscription = 0;
};

}  // namespace game
