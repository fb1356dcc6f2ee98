// Stored save text on arbitrary input: unescaping, unscrambling, Base64 and
// the record reader. A record it reads must store and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/quiet_log.hpp"
#include "game/core/save_record_codec.hpp"

namespace {

template <typename Record>
void Check(const game::SaveRecordCodec& codec, std::string_view text) {
    const auto record = codec.DecryptString(text, Record());
    if (!record) return;
    const auto again = codec.DecryptString(codec.EncryptData(*record), Record());
    // Floats compare bitwise through the stored bytes, so NaN needs no special case.
    if (!again || codec.EncryptData(*again) != codec.EncryptData(*record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    // Short keys and a small limit reach the stride rule with fuzz-sized inputs.
    static const game::SaveRecordCodec codec(formats::SaveScrambler(u"Fuzz\u00e9Key", 50));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check<game::SettingsStore>(codec, text);
    Check<game::AnalyticsStore>(codec, text);
    return 0;
}
