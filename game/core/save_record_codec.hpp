#pragma once
// Turns a save record into its stored text and back: MS-NRBF message in a
// growable buffer -> Base64 of the whole buffer -> keyed XOR scramble over
// UTF-16 units -> URL escaping of the UTF-8 bytes. Failures are logged with
// the save store's messages.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result.hpp"

#include "formats/save_scrambler.hpp"
#include "game/core/analytics_store.hpp"
#include "game/core/settings_store.hpp"

namespace game {

class SaveRecordCodec {
public:
    explicit SaveRecordCodec(formats::SaveScrambler scrambler) : scrambler(std::move(scrambler)) {}

    // The stored text; empty (logged) when the record cannot be encoded.
    std::string EncryptData(const SettingsStore& SessionData) const;
    std::string EncryptData(const AnalyticsStore& SessionData) const;

    // The record read from stored text; DefaultReturnVal for an empty text;
    // nothing (logged) when the text or its message is damaged.
    std::optional<SettingsStore> DecryptString(std::string_view LoadedRawData,
                                               const SettingsStore& DefaultReturnVal) const;
    std::optional<AnalyticsStore> DecryptString(std::string_view LoadedRawData,
                                                const AnalyticsStore& DefaultReturnVal) const;

    // The text steps alone, around any message bytes.
    std::string EncodeText(std::span<const std::uint8_t> bytes) const;
    // The bytes of a stored text; empty for an empty text.
    formats::Result<std::vector<std::uint8_t>> DecodeText(std::string_view stored) const;

private:
    template <typename Record>
    std::string Encrypt(const Record& record) const;
    template <typename Record>
    std::optional<Record> Decrypt(std::string_view stored, const Record& defaultValue) const;

    formats::SaveScrambler scrambler;
};

}  // namespace game
