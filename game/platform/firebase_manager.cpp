/*
 * Starts the Firebase SDK and holds actions back until it is ready. Awake settles the player id,
 * makes sure the analytics and messaging managers exist and subscribes to the ready event; Start
 * then has the SDK check its dependencies. A good answer arrives on an SDK thread, sets the shared
 * flags and posts the event to the main thread, where a coroutine drains the static queue. Callers
 * test IsInitialised first and queue their action when it is false.
 */
#include "game/platform/firebase_manager.hpp"

#include <exception>
#include <random>

#include "engine/core/debug.hpp"
#include "engine/core/main_thread_dispatcher.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/platform/firebase_messaging_manager.hpp"

namespace game {
using namespace engine;

FirebaseManager* FirebaseManager::instance = nullptr;
InitialisedEvent FirebaseManager::OnFirebaseInitialised;
std::deque<std::function<void()>> FirebaseManager::functionQueue;

namespace {

// A random (version 4) GUID in its standard hyphenated lowercase form.
std::string NewGuid() {
    std::random_device seed;
    std::mt19937_64 rng((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    std::uniform_int_distribution<int> nibble(0, 15);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) {
        // Hyphens before digits 8, 12, 16 and 20 give groups of 8-4-4-4-12.
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        int v = nibble(rng);
        if (i == 12) v = 4;
        // The variant digit keeps two random bits, so it is 8, 9, a or b: 13 & 3 is 1, which gives
        // 9.
        if (i == 16) v = 8 | (v & 3);
        out += hex[v];
    }
    return out;
}

}  // namespace

FirebaseManager::FirebaseManager()
    : dynamicLinkBase(Settings::GetString(DynamicLinkBaseSetting, "https://zelkin.page.link")),
      serverKey(Settings::GetString(ServerKeySetting)) {}

bool FirebaseManager::IsInitialised() {
    // Without an instance the answer is false, so early callers queue their work.
    return instance && instance->isInitialised();
}

void FirebaseManager::AddToInitialiseQueue(std::function<void()> action) {
    // An empty function is dropped here, because calling it during the replay would throw.
    if (action) functionQueue.push_back(std::move(action));
}

std::string FirebaseManager::GetPathFriendlyIdentifier() const {
    std::string id = uniqueGameIdentifier;
    for (char& c : id) {
        if (c == '.') c = '_';
    }
    return id;
}

std::int64_t FirebaseManager::GetTimestamp() const {
    using namespace std::chrono;
    // Whole seconds, fraction dropped: 1.9 s after epochStart gives 1.
    return duration_cast<seconds>(system_clock::now() - epochStart).count();
}

void FirebaseManager::Awake() {
    if (!instance) instance = this;
    epochStart = std::chrono::system_clock::time_point{};  // 1970-01-01 00:00:00 UTC
    LoadOrCreateUserId();

    // The engine's dispatcher is a service, not a component: nothing to add for it.
    analyticsManager = GetComponent<FirebaseAnalyticsManager>();
    if (!analyticsManager) analyticsManager = gameObject()->AddComponent<FirebaseAnalyticsManager>();
    messagingManager = GetComponent<FirebaseMessagingManager>();
    if (!messagingManager) messagingManager = gameObject()->AddComponent<FirebaseMessagingManager>();

    initialisedSubscription = OnFirebaseInitialised.Subscribe([this] { FirebaseInitialised(); });
}

void FirebaseManager::LoadOrCreateUserId() {
    if (PlayerPrefs::HasKey(UserIdKey)) {
        persistantUserId = PlayerPrefs::GetString(UserIdKey);
        return;
    }
    // Set only in the run that creates the id; a stored id returns above and leaves it false.
    isFirstSession = true;
    persistantUserId = NewGuid();
    PlayerPrefs::SetString(UserIdKey, persistantUserId);
}

void FirebaseManager::Start() {
    if (debugMode) sdk::FirebaseApp::SetLogLevel(sdk::LogLevel::Verbose);
    // The answer comes on an SDK thread: it only sets the shared flags and
    // hands the event to the main thread.
    sdk::FirebaseApp::CheckAndFixDependenciesAsync([state = ready](sdk::DependencyStatus status) {
        if (status != sdk::DependencyStatus::Available) {
            Debug::LogError("Could not resolve all firebase dependencies: " +
                            sdk::FirebaseApp::ToString(status));
            // Neither flag is set on failure, so IsInitialised stays false and queued actions stay
            // queued.
            return;
        }
        state->app.store(sdk::FirebaseApp::DefaultInstance());
        Debug::Log("Firebase initialised successfully!");
        // Stored after app, so a thread that sees initialised as true also finds the app pointer.
        state->initialised.store(true);
        MainThreadDispatcher::Enqueue([] { OnFirebaseInitialised.Invoke(); });
    });
}

void FirebaseManager::FirebaseInitialised() {
    if (debugMode) Debug::Log("Firebase initialised, invoking queued functions..");
    // Invoke walks a snapshot, so a handler may remove itself while it is being called.
    OnFirebaseInitialised.Unsubscribe(initialisedSubscription);
    initialisedSubscription = 0;
    StartCoroutine(InvokeQueuedFunctions());
}

Routine FirebaseManager::InvokeQueuedFunctions() {
    co_await NextFrame{};
    // Actions queued while this runs are run too.
    while (!functionQueue.empty()) {
        // Taken off the queue before it runs, so an action that throws is logged once and the rest
        // still follow.
        std::function<void()> action = std::move(functionQueue.front());
        functionQueue.pop_front();
        try {
            action();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("A queued analytics request failed: ") + e.what());
        }
    }
}

void FirebaseManager::OnDestroy() {
    if (initialisedSubscription) OnFirebaseInitialised.Unsubscribe(initialisedSubscription);
    initialisedSubscription = 0;
    // A second manager being destroyed must not clear the one in use.
    if (instance == this) instance = nullptr;
}

}  // namespace game
