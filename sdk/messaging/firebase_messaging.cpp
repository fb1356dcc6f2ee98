/*
 * Simulates a messaging service on local files: a stored token, an inbox file of messages and an
 * in-memory list of topics. Adding a listener or making a topic request starts the service once;
 * when the app is ready, StartService publishes the token, calls the token listeners and then
 * delivers the inbox. State sits behind one mutex, and listeners are copied under it and called
 * after it is released, so they can call back into this class. Topic requests return a task that
 * is finished later.
 */
#include "sdk/messaging/firebase_messaging.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <utility>

#include "engine/core/debug.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/settings.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/firebase_app.hpp"
#include "sdk/analytics/task_worker.hpp"

namespace sdk {
namespace {

// Guarded by the mutex. starting is set by the first caller that needs the service, started only
// once the token is stored here, so between the two a new token listener must wait for
// StartService.
struct MessagingState {
    std::mutex mutex;
    // Ids start at 1 because 0 is the answer for an empty listener.
    FirebaseMessaging::ListenerId nextId = 1;
    std::vector<std::pair<FirebaseMessaging::ListenerId, FirebaseMessaging::TokenListener>> tokenListeners;
    std::vector<std::pair<FirebaseMessaging::ListenerId, FirebaseMessaging::MessageListener>>
        messageListeners;
    std::vector<std::string> topics;
    std::vector<FirebaseMessage> sent;
    std::string token;
    bool starting = false;  // start was handed to the app
    bool started = false;   // the token is known
};

MessagingState& State() {
    static MessagingState s;
    return s;
}

std::string RandomText(std::size_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device seed;
    std::mt19937 rng(seed());
    // Both ends are included, matching the 64 characters of the alphabet at indexes 0 to 63.
    std::uniform_int_distribution<int> pick(0, 63);
    std::string out;
    for (std::size_t i = 0; i < length; ++i) out += alphabet[pick(rng)];
    return out;
}

// The token of this installation: read back, or made once and kept.
std::string LoadOrCreateToken() {
    if (engine::FileStore::Exists(FirebaseMessaging::TokenFile)) {
        // An empty or unreadable file counts as no token, and a new one is written in its place.
        if (auto stored = engine::FileStore::ReadAllText(FirebaseMessaging::TokenFile);
            stored && !stored->empty()) {
            return *stored;
        }
    }
    std::string token = RandomText(22) + ":APA91b" + RandomText(134);
    if (!engine::FileStore::WriteAllText(FirebaseMessaging::TokenFile, token)) {
        engine::Debug::LogWarning("The messaging token could not be stored; a new one is made next run");
    }
    return token;
}

std::optional<FirebaseMessage> ParseInboxLine(const std::string& line) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    // Only a text "from" is required; a message id or data of the wrong type is left out and the
    // message is kept.
    if (!j.is_object() || !j.contains("from") || !j["from"].is_string()) return std::nullopt;
    FirebaseMessage m;
    m.From = j["from"].get<std::string>();
    if (j.contains("message_id") && j["message_id"].is_string())
        m.MessageId = j["message_id"].get<std::string>();
    if (j.contains("data") && j["data"].is_object()) {
        for (const auto& [key, value] : j["data"].items()) {
            // Values that are not text are kept as their JSON form: the number 5 becomes "5" and
            // true becomes "true".
            m.Data[key] = value.is_string() ? value.get<std::string>() : value.dump();
        }
    }
    return m;
}

std::vector<FirebaseMessage> ReadInbox() {
    if (!engine::FileStore::Exists(FirebaseMessaging::InboxFile)) return {};
    const auto text = engine::FileStore::ReadAllText(FirebaseMessaging::InboxFile);
    if (!text) return {};
    std::vector<FirebaseMessage> messages = FirebaseMessaging::ParseInbox(*text);
    // Kept, not deleted, so a message is never lost; it is not delivered twice.
    std::error_code error;
    std::filesystem::rename(engine::FileStore::FullPath(FirebaseMessaging::InboxFile),
                            engine::FileStore::FullPath(FirebaseMessaging::DeliveredInboxFile), error);
    if (error) engine::Debug::LogWarning("The messaging inbox could not be set aside: " + error.message());
    return messages;
}

nlohmann::json ToJson(const FirebaseMessage& m) {
    return {{"from", m.From}, {"to", m.To}, {"message_id", m.MessageId}, {"data", m.Data}};
}

void Deliver(const FirebaseMessage& message) {
    std::vector<FirebaseMessaging::MessageListener> listeners;
    {
        std::lock_guard lock(State().mutex);
        // A listener removed after this copy can still get this message.
        for (const auto& [id, l] : State().messageListeners) listeners.push_back(l);
    }
    AnalyticsJournal::Write("messaging", "message_received", ToJson(message));
    for (const auto& l : listeners) l(message);
}

// Worker thread, once the app is ready.
void StartService() {
    const std::string token = LoadOrCreateToken();
    std::vector<FirebaseMessaging::TokenListener> listeners;
    {
        // The token, the flag and the listener copy are handled under one lock, so a listener
        // added at the same moment is either in the copy or sees started set, and gets the token
        // once either way.
        std::lock_guard lock(State().mutex);
        State().token = token;
        State().started = true;
        for (const auto& [id, l] : State().tokenListeners) listeners.push_back(l);
    }
    AnalyticsJournal::Write("messaging", "token", {{"length", token.size()}});
    for (const auto& l : listeners) l(token);
    // The inbox comes last, so token listeners are called before any of its messages is delivered.
    for (const FirebaseMessage& m : ReadInbox()) Deliver(m);
}

void EnsureStarting() {
    {
        std::lock_guard lock(State().mutex);
        if (State().starting) return;
        State().starting = true;
    }
    // Called after the lock is released because StartService takes the same mutex.
    FirebaseApp::WhenReady(StartService);
}

TaskOutcome ParseOutcome(const std::string& text) {
    if (text == "faulted") return TaskOutcome::Faulted;
    if (text == "cancelled") return TaskOutcome::Cancelled;
    if (text != "completed") {
        engine::Debug::LogWarning(std::string("Unknown value of ") + FirebaseMessaging::TaskOutcomeSetting +
                                  "; topic requests complete");
    }
    return TaskOutcome::Completed;
}

MessagingTaskPtr TopicRequest(const std::string& topic, bool subscribe) {
    // Settings are read on the calling thread; the worker only finishes.
    TaskOutcome outcome =
        ParseOutcome(engine::Settings::GetString(FirebaseMessaging::TaskOutcomeSetting, "completed"));
    std::string error =
        engine::Settings::GetString(FirebaseMessaging::FaultMessageSetting, "The topic request failed");
    // A bad name overrides the outcome from the settings, so the request faults even where they
    // say completed or cancelled.
    if (!FirebaseMessaging::IsValidTopic(topic)) {
        outcome = TaskOutcome::Faulted;
        error = "Invalid topic name";
    }
    auto task = std::make_shared<MessagingTask>();
    EnsureStarting();
    FirebaseApp::WhenReady([task, topic, subscribe, outcome, error] {
        // Indexed by the enum's numeric value, so the order must follow TaskOutcome.
        const char* names[] = {"completed", "faulted", "cancelled"};
        // A faulted or cancelled request leaves the list as it was. Subscribing twice keeps one
        // entry, and unsubscribing from an unknown topic does nothing.
        if (outcome == TaskOutcome::Completed) {
            std::lock_guard lock(State().mutex);
            auto& topics = State().topics;
            auto it = std::find(topics.begin(), topics.end(), topic);
            if (subscribe && it == topics.end()) topics.push_back(topic);
            if (!subscribe && it != topics.end()) topics.erase(it);
        }
        AnalyticsJournal::Write("messaging", subscribe ? "subscribe" : "unsubscribe",
                                {{"topic", topic}, {"outcome", names[static_cast<int>(outcome)]}});
        // Finished last, so that the topic list and journal are already written when the task
        // completes.
        task->Finish(outcome, outcome == TaskOutcome::Faulted ? error : std::string());
    });
    return task;
}

}  // namespace

std::vector<FirebaseMessage> FirebaseMessaging::ParseInbox(const std::string& text) {
    std::vector<FirebaseMessage> messages;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank lines are counted too, so the warning gives the line's real position in the file.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (auto m = ParseInboxLine(line)) {
            messages.push_back(std::move(*m));
        } else {
            engine::Debug::LogWarning("Line " + std::to_string(number) +
                                      " of the messaging inbox is not a message; skipped");
        }
    }
    return messages;
}

FirebaseMessaging::ListenerId FirebaseMessaging::AddTokenReceivedListener(TokenListener listener) {
    if (!listener) return 0;
    ListenerId id;
    std::string known;
    {
        std::lock_guard lock(State().mutex);
        id = State().nextId++;
        State().tokenListeners.emplace_back(id, listener);
        if (State().started) known = State().token;
    }
    if (!known.empty()) {
        // Posted rather than called here, so the listener runs on the worker and not inside this
        // call.
        TaskWorker::Shared().Post([listener, known] { listener(known); });
    } else {
        EnsureStarting();
    }
    return id;
}

void FirebaseMessaging::RemoveTokenReceivedListener(ListenerId id) {
    std::lock_guard lock(State().mutex);
    auto& l = State().tokenListeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& p) { return p.first == id; }), l.end());
}

FirebaseMessaging::ListenerId FirebaseMessaging::AddMessageReceivedListener(MessageListener listener) {
    if (!listener) return 0;
    ListenerId id;
    {
        std::lock_guard lock(State().mutex);
        id = State().nextId++;
        State().messageListeners.emplace_back(id, std::move(listener));
    }
    // The listener is in the list first, so a start caused by this call delivers the inbox to it.
    EnsureStarting();
    return id;
}

void FirebaseMessaging::RemoveMessageReceivedListener(ListenerId id) {
    std::lock_guard lock(State().mutex);
    auto& l = State().messageListeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& p) { return p.first == id; }), l.end());
}

MessagingTaskPtr FirebaseMessaging::SubscribeAsync(const std::string& topic) {
    return TopicRequest(topic, true);
}

MessagingTaskPtr FirebaseMessaging::UnsubscribeAsync(const std::string& topic) {
    return TopicRequest(topic, false);
}

void FirebaseMessaging::Send(const FirebaseMessage& message) {
    // A message sent before the app is ready is dropped: it is neither listed nor journaled.
    if (!FirebaseApp::RequireReady("FirebaseMessaging.Send")) return;
    {
        std::lock_guard lock(State().mutex);
        State().sent.push_back(message);
    }
    AnalyticsJournal::Write("messaging", "send", ToJson(message));
}

void FirebaseMessaging::InjectMessage(FirebaseMessage message) {
    // Goes through the same Deliver as inbox messages but does not start the service.
    TaskWorker::Shared().Post([m = std::move(message)] { Deliver(m); });
}

std::vector<FirebaseMessage> FirebaseMessaging::SentMessages() {
    std::lock_guard lock(State().mutex);
    return State().sent;
}

std::vector<std::string> FirebaseMessaging::SubscribedTopics() {
    std::lock_guard lock(State().mutex);
    return State().topics;
}

std::string FirebaseMessaging::Token() {
    std::lock_guard lock(State().mutex);
    return State().token;
}

bool FirebaseMessaging::IsValidTopic(const std::string& topic) {
    // "news-1" passes and "a b" fails for its space; 900 bytes is the longest name allowed.
    if (topic.empty() || topic.size() > 900) return false;
    return std::all_of(topic.begin(), topic.end(), [](char c) {
        // isalnum needs a value in the range of unsigned char, while a plain char may be negative.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '~' ||
               c == '%';
    });
}

void FirebaseMessaging::Reset() {
    std::lock_guard lock(State().mutex);
    // nextId is not reset, so an id from before cannot remove a listener added afterwards.
    MessagingState& s = State();
    s.tokenListeners.clear();
    s.messageListeners.clear();
    s.topics.clear();
    s.sent.clear();
    s.token.clear();
    s.starting = false;
    s.started = false;
}

}  // namespace sdk
