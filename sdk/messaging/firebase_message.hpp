#pragma once
// A cloud message: received from the service or sent upstream.
#include <map>
#include <string>

namespace sdk {

struct FirebaseMessage {
    std::string From;
    std::string To;
    std::string MessageId;
    std::map<std::string, std::string> Data;
};

}  // namespace sdk
