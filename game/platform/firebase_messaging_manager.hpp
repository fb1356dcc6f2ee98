#pragma once
// Push messaging: keeps the device's registration token, subscribes to
// topics and remembers per topic whether the player is subscribed, reports
// tokens and messages to analytics and sends upstream messages. Subscribes
// to "REMOTE_CONFIG" once the SDK is ready. SDK answers arrive on a worker
// thread; everything they lead to runs on the main thread.
#include <functional>
#include <string>

#include "engine/core/component.hpp"
#include "game/platform/initialised_event.hpp"
#include "game/platform/listener_event.hpp"
#include "sdk/messaging/firebase_message.hpp"
#include "sdk/messaging/firebase_messaging.hpp"

namespace game {

class FirebaseMessagingManager : public engine::Component {
public:
    static constexpr const char* PREF_MESSAGING_STATE = "firebase_messaging_state";
    static constexpr const char* RemoteConfigTopic = "REMOTE_CONFIG";

    static ListenerEvent<> OnSubscribeActionComplete;
    static ListenerEvent<const std::string&> OnSubscribeActionFailed;
    static ListenerEvent<> OnUnsubscribeActionComplete;
    static ListenerEvent<const std::string&> OnUnsubscribeActionFailed;

    std::string registrationToken;

    static void Subscribe(const std::string& topic);
    static void Unsubscribe(const std::string& topic);
    static void Send(const std::string& title, const std::string& message);
    static bool IsSubscribed(const std::string& topic);
    static bool IsFirebaseInitialised(std::function<void()> action);
    // "firebase_messaging_state_" + topic.
    static std::string TopicKey(const std::string& topic);

    void Awake() override;
    void OnDestroy() override;

    // The SDK's events, on the main thread.
    void TokenReceived(const std::string& token);
    void MessageReceived(const sdk::FirebaseMessage& message);

private:
    void FirebaseInitialised();
    static void TopicRequest(const std::string& topic, bool subscribe);

    InitialisedEvent::Subscription initialisedSubscription = 0;
    sdk::FirebaseMessaging::ListenerId tokenListener = 0;
    sdk::FirebaseMessaging::ListenerId messageListener = 0;
};

}  // namespace game
