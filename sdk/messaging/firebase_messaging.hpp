#pragma once
// The cloud-messaging SDK. Once the analytics app is ready it starts on the
// SDK's worker thread: the device token (kept in the data folder, so it
// survives runs) goes to every token listener, then the messages waiting in
// the inbox file "messaging_inbox.jsonl" go to the message listeners (the
// file is renamed "messaging_inbox.delivered.jsonl" afterwards). Listeners
// are called on the worker thread. Topic requests end on the worker as the
// setting "firebase.messaging.task_outcome" says: "completed" (default),
// "faulted" (with "firebase.messaging.fault_message") or "cancelled".
#include <string>
#include <vector>

#include "sdk/messaging/firebase_message.hpp"
#include "sdk/messaging/messaging_task.hpp"

namespace sdk {

class FirebaseMessaging {
public:
    static constexpr const char* TaskOutcomeSetting = "firebase.messaging.task_outcome";
    static constexpr const char* FaultMessageSetting = "firebase.messaging.fault_message";
    static constexpr const char* InboxFile = "messaging_inbox.jsonl";
    static constexpr const char* DeliveredInboxFile = "messaging_inbox.delivered.jsonl";
    static constexpr const char* TokenFile = "messaging_token";

    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const FirebaseMessage& message)>;
    using ListenerId = long long;

    // A listener added after start gets the token at once (on the worker).
    static ListenerId AddTokenReceivedListener(TokenListener listener);
    static void RemoveTokenReceivedListener(ListenerId id);
    static ListenerId AddMessageReceivedListener(MessageListener listener);
    static void RemoveMessageReceivedListener(ListenerId id);

    static MessagingTaskPtr SubscribeAsync(const std::string& topic);
    static MessagingTaskPtr UnsubscribeAsync(const std::string& topic);
    // Upstream send; recorded (and dropped with a logged error before start).
    static void Send(const FirebaseMessage& message);
    // A message arriving from the service, delivered on the worker.
    static void InjectMessage(FirebaseMessage message);

    // What happened so far (tests and the journal read the same).
    static std::vector<FirebaseMessage> SentMessages();
    static std::vector<std::string> SubscribedTopics();
    static std::string Token();

    // The inbox file's messages, one JSON object per line ("from" text,
    // optional "message_id" text and "data" object); other lines are skipped
    // with a warning naming the line.
    static std::vector<FirebaseMessage> ParseInbox(const std::string& text);

    // Topic names the service accepts: 1 to 900 of [a-zA-Z0-9-_.~%].
    static bool IsValidTopic(const std::string& topic);

    // Forgets listeners, topics, sent messages and the token in memory (tests).
    static void Reset();
};

}  // namespace sdk
