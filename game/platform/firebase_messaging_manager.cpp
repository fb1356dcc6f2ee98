/*
 * Handles topic subscriptions, upstream messages and incoming tokens and messages of Firebase
 * messaging. The public requests first pass through IsFirebaseInitialised, which either lets them
 * go on or queues a repeat of the same call in FirebaseManager. Topic results come back on the
 * SDK's worker, which records a success in the preferences and posts the listener events to the
 * main thread. Awake registers the SDK listeners and OnDestroy removes them; the token they
 * deliver is kept for Send.
 */
#include "game/platform/firebase_messaging_manager.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/main_thread_dispatcher.hpp"
#include "engine/platform/player_prefs.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/platform/firebase_manager.hpp"

namespace game {
using namespace engine;

ListenerEvent<> FirebaseMessagingManager::OnSubscribeActionComplete;
ListenerEvent<const std::string&> FirebaseMessagingManager::OnSubscribeActionFailed;
ListenerEvent<> FirebaseMessagingManager::OnUnsubscribeActionComplete;
ListenerEvent<const std::string&> FirebaseMessagingManager::OnUnsubscribeActionFailed;

std::string FirebaseMessagingManager::TopicKey(const std::string& topic) {
    return std::string(PREF_MESSAGING_STATE) + "_" + topic;
}

bool FirebaseMessagingManager::IsSubscribed(const std::string& topic) {
    // The fallback of 1 means a topic with no stored state counts as subscribed; only a stored
    // value other than 1 gives false.
    return PlayerPrefs::GetInt(TopicKey(topic), 1) == 1;
}

// True means the caller may go on at once. On false the action has been queued and the caller must
// return, or the request would be made twice.
bool FirebaseMessagingManager::IsFirebaseInitialised(std::function<void()> action) {
    if (FirebaseManager::IsInitialised()) return true;
    FirebaseManager::AddToInitialiseQueue(std::move(action));
    return false;
}

void FirebaseMessagingManager::Subscribe(const std::string& topic) {
    // The lambda copies topic, since the caller's string may be gone at replay. The replay calls
    // Subscribe again, which then passes this test and reaches TopicRequest.
    if (!IsFirebaseInitialised([topic] { Subscribe(topic); })) return;
    TopicRequest(topic, true);
}

void FirebaseMessagingManager::Unsubscribe(const std::string& topic) {
    if (!IsFirebaseInitialised([topic] { Unsubscribe(topic); })) return;
    TopicRequest(topic, false);
}

void FirebaseMessagingManager::TopicRequest(const std::string& topic, bool subscribe) {
    const sdk::MessagingTaskPtr task = subscribe ? sdk::FirebaseMessaging::SubscribeAsync(topic)
                                                 : sdk::FirebaseMessaging::UnsubscribeAsync(topic);
    const std::string verb = subscribe ? "Subscribe" : "Unsubscribe";
    // Runs on the SDK's worker: the log and the preference store are
    // thread-safe; analytics and the listener events go to the main thread.
    task->ContinueWith([topic, subscribe, verb](const sdk::MessagingTask& t) {
        // Both references name static events, so the main-thread tasks below may still use them
        // after this callback has returned.
        auto& failed = subscribe ? OnSubscribeActionFailed : OnUnsubscribeActionFailed;
        auto& complete = subscribe ? OnSubscribeActionComplete : OnUnsubscribeActionComplete;
        if (t.IsFaulted()) {
            const std::string error = t.Exception();
            Debug::LogError(verb + " notifications failed! Error: " + error);
            // The error text is copied into the task. For an error "x" on subscribing, analytics
            // gets "Subscribe - x" and the listeners get "Failed with error: x".
            MainThreadDispatcher::Enqueue([&failed, verb, error] {
                FirebaseAnalyticsManager::LogError(verb + " - " + error);
                failed.Invoke("Failed with error: " + error);
            });
        } else if (t.IsCanceled()) {
            Debug::LogError(verb + " notifications cancelled!");
            // A cancelled request reaches the failure listeners too, but is not reported to
            // analytics.
            MainThreadDispatcher::Enqueue([&failed] { failed.Invoke("Cancelled"); });
        } else {
            MainThreadDispatcher::Enqueue([&complete] { complete.Invoke(); });
            // Written only on success, so a failed or cancelled request leaves the remembered
            // state as it was.
            PlayerPrefs::SetInt(TopicKey(topic), subscribe ? 1 : 0);
        }
    });
}

void FirebaseMessagingManager::Send(const std::string& title, const std::string& message) {
    if (!IsFirebaseInitialised([title, message] { Send(title, message); })) return;
    FirebaseManager* manager = FirebaseManager::instance;
    // The instance exists once IsInitialised has returned true, but its messagingManager stays
    // null until FirebaseManager::Awake fills it.
    if (!manager || !manager->messagingManager) {
        Debug::LogError("FirebaseMessagingManager.Send: no messaging manager; the message is not sent");
        return;
    }
    sdk::FirebaseMessage upstream;
    // The recipient is this device's own registration token, as last stored by TokenReceived.
    upstream.To = manager->messagingManager->registrationToken;
    upstream.Data = {{"title", title}, {"body", message}};
    sdk::FirebaseMessaging::Send(upstream);
}

void FirebaseMessagingManager::Awake() {
    initialisedSubscription =
        FirebaseManager::OnFirebaseInitialised.Subscribe([this] { FirebaseInitialised(); });
    // SDK listeners run on its worker; the handlers run on the main thread,
    // and only while this component lives.
    Ref<FirebaseMessagingManager> self(this);
    // The token is copied into the task because the reference belongs to the SDK's call; self is
    // tested only when the task runs, as the component may be destroyed in between.
    tokenListener = sdk::FirebaseMessaging::AddTokenReceivedListener([self](const std::string& token) {
        MainThreadDispatcher::Enqueue([self, token] {
            if (self) self->TokenReceived(token);
        });
    });
    messageListener =
        sdk::FirebaseMessaging::AddMessageReceivedListener([self](const sdk::FirebaseMessage& message) {
            MainThreadDispatcher::Enqueue([self, message] {
                if (self) self->MessageReceived(message);
            });
        });
    // Written only when the key is absent, so an earlier choice, even a 0, survives restarts.
    if (!PlayerPrefs::HasKey(TopicKey("main"))) PlayerPrefs::SetInt(TopicKey("main"), 1);
}

void FirebaseMessagingManager::FirebaseInitialised() {
    FirebaseManager::OnFirebaseInitialised.Unsubscribe(initialisedSubscription);
    // Zero tells OnDestroy that nothing is left to unsubscribe.
    initialisedSubscription = 0;
    Subscribe(RemoteConfigTopic);
}

void FirebaseMessagingManager::TokenReceived(const std::string& token) {
    FirebaseAnalyticsManager::LogEvent("messaging_token", token);
    Debug::Log("Received messaging token!");
    // A later token replaces the earlier one, and Send reads whichever is current.
    registrationToken = token;
}

void FirebaseMessagingManager::MessageReceived(const sdk::FirebaseMessage& message) {
    FirebaseAnalyticsManager::LogEvent("messaging_message", message.From);
    Debug::Log("Received message from " + message.From);
}

void FirebaseMessagingManager::OnDestroy() {
    if (initialisedSubscription) FirebaseManager::OnFirebaseInitialised.Unsubscribe(initialisedSubscription);
    initialisedSubscription = 0;
    // Tasks already posted to the main thread can still run after this; their self test makes them
    // do nothing.
    sdk::FirebaseMessaging::RemoveTokenReceivedListener(tokenListener);
    sdk::FirebaseMessaging::RemoveMessageReceivedListener(messageListener);
}

}  // namespace game
