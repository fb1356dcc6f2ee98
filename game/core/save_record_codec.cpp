/*
 * Settings and analytics share one path: the public overloads only forward to the private
 * templates. Saving serializes the record, then EncodeText turns the bytes into text; loading runs
 * DecodeText and then deserializes. The two text methods must stay exact mirrors, because a step
 * changed on one side alone makes existing saves unreadable.
 */
#include "game/core/save_record_codec.hpp"

#include <exception>

#include "engine/core/debug.hpp"
#include "formats/base64.hpp"
#include "formats/growable_buffer.hpp"
#include "formats/url_escape.hpp"
#include "formats/utf8.hpp"
#include "game/core/save_record_serializer.hpp"

namespace game {

using engine::Debug;

std::string SaveRecordCodec::EncodeText(std::span<const std::uint8_t> bytes) const {
    // Base64 text is ASCII, so each character is one UTF-16 unit.
    const std::string base64 = formats::Base64::Encode(bytes);
    std::u16string text(base64.begin(), base64.end());
    scrambler.Apply(text);
    return formats::UrlEscape::Escape(formats::Utf8::FromUtf16(text));
}

formats::Result<std::vector<std::uint8_t>> SaveRecordCodec::DecodeText(std::string_view stored) const {
    // The steps of EncodeText are undone in reverse order. Unescaping and Base64 decoding can
    // fail, and either error goes back to the caller.
    auto bytes = formats::UrlEscape::Unescape(stored);
    if (!bytes) return formats::Result<std::vector<std::uint8_t>>::Fail(bytes.Error());
    std::u16string text = formats::Utf8::ToUtf16(bytes.Value());
    scrambler.Apply(text);
    // Anything outside ASCII cannot be Base64; it becomes a byte the decoder refuses.
    std::string base64(text.size(), '\0');
    // Plain narrowing would turn 0x0141 into 0x41, a valid 'A', and hide the damage; here it
    // becomes 0xFF.
    for (std::size_t i = 0; i < text.size(); ++i)
        base64[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '\xFF';
    return formats::Base64::Decode(base64);
}

template <typename Record>
std::string SaveRecordCodec::Encrypt(const Record& record) const {
    formats::GrowableBuffer buffer;
    const formats::Status serialized = SaveRecordSerializer::Serialize(record, buffer);
    if (!serialized) {
        Debug::LogError("Save data serialization failed! Reason: " + serialized.Error());
        // DecryptString reads an empty text as the default value, not as an error, so a caller
        // must check for this result before storing it.
        return {};
    }
    try {
        // Spare bytes that the storage holds past the message are encoded too; loading copes
        // because Deserialize stops at the message's end.
        return EncodeText(buffer.Storage());
    } catch (const std::exception& e) {
        Debug::LogError(
            std::string(
                "Current inventory is corrupted! It was not possible to convert the inventory to Base64 "
                "format! ") +
            e.what());
        return {};
    }
}

template <typename Record>
std::optional<Record> SaveRecordCodec::Decrypt(std::string_view stored, const Record& defaultValue) const {
    const auto fail = [](const std::string& reason) -> std::optional<Record> {
        Debug::LogError("Load data serialization failed! Reason: " + reason);
        return std::nullopt;
    };
    auto message = DecodeText(stored);
    if (!message) return fail(message.Error());
    // No bytes means nothing was saved, so the caller's default is returned without a logged
    // failure.
    if (message.Value().empty()) return defaultValue;
    auto record = SaveRecordSerializer::Deserialize<Record>(message.Value());
    if (!record) return fail(record.Error());
    return record.Value();
}

std::string SaveRecordCodec::EncryptData(const SettingsStore& SessionData) const {
    return Encrypt(SessionData);
}
std::string SaveRecordCodec::EncryptData(const AnalyticsStore& SessionData) const {
    return Encrypt(SessionData);
}

std::optional<SettingsStore> SaveRecordCodec::DecryptString(std::string_view LoadedRawData,
                                                            const SettingsStore& DefaultReturnVal) const {
    return Decrypt(LoadedRawData, DefaultReturnVal);
}

std::optional<AnalyticsStore> SaveRecordCodec::DecryptString(std::string_view LoadedRawData,
                                                             const AnalyticsStore& DefaultReturnVal) const {
    return Decrypt(LoadedRawData, DefaultReturnVal);
}

}  // namespace game
