// The messaging inbox file on arbitrary bytes: every line that reads as a
// message keeps its sender, and a message written back the way the service
// writes it reads the same again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/quiet_log.hpp"
#include "sdk/messaging/firebase_messaging.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const sdk::FirebaseMessage& m : sdk::FirebaseMessaging::ParseInbox(text)) {
        nlohmann::json line = {{"from", m.From}, {"message_id", m.MessageId}, {"data", m.Data}};
        const auto again = sdk::FirebaseMessaging::ParseInbox(line.dump());
        if (again.size() != 1 || again[0].From != m.From || again[0].MessageId != m.MessageId ||
            again[0].Data != m.Data)
            std::abort();
    }
    return 0;
}
