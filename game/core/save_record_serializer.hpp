#pragma once
// The two save records as MS-NRBF messages, in the exact form .NET's
// BinaryFormatter gives them (class names, member names and types, the
// control method as an inline "GameManager+ControlMethods" value).
#include <cstdint>
#include <span>

#include "formats/growable_buffer.hpp"
#include "formats/result.hpp"
#include "game/core/analytics_store.hpp"
#include "game/core/settings_store.hpp"

namespace game {

class SaveRecordSerializer {
public:
    // The library written for our classes; readers accept any.
    static constexpr const char* LibraryName =
        "DriveGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    static formats::Status Serialize(const SettingsStore& record, formats::GrowableBuffer& out);
    static formats::Status Serialize(const AnalyticsStore& record, formats::GrowableBuffer& out);

    // Reads one message from the start of the bytes (what follows its end is ignored).
    template <typename Record>
    static formats::Result<Record> Deserialize(std::span<const std::uint8_t> bytes);
};

}  // namespace game
