// The stored in-house advert blob on arbitrary text: a failure says whether
// the Base64 or the object graph was at fault, and a list it reads encodes
// to a text that reads back to the same list.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/quiet_log.hpp"
#include "game/ads/ias_data_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::IAS_DataCodec::DecodeError error;
    const auto decoded = game::IAS_DataCodec::Decode(text, &error);
    if (!decoded) {
        if (error.message.empty()) std::abort();
        return 0;
    }
    const auto encoded = game::IAS_DataCodec::Encode(decoded.Value());
    if (!encoded) std::abort();
    const auto again = game::IAS_DataCodec::Decode(encoded.Value(), nullptr);
    if (!again) std::abort();
    const auto reencoded = game::IAS_DataCodec::Encode(again.Value());
    if (!reencoded || reencoded.Value() != encoded.Value()) std::abort();
    return 0;
}
