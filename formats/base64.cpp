/*
 * Converts between bytes and Base64 text by packing three bytes, or four 6-bit values, into one
 * 24-bit number. Decoding accepts one spelling for given bytes and reports anything else as a
 * failed result with the reason.
 */
#include "formats/base64.hpp"

#include <array>

namespace formats {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    // Characters outside the alphabet stay -1, '=' among them, so misplaced padding is rejected
    // like any bad character.
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

std::string BadCharacter(std::size_t position) {
    return "invalid Base64 character at position " + std::to_string(position);
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    // Rounds up to whole groups, so 4 bytes give 8 characters. Filling with '=' beforehand means
    // the last group only overwrites what it needs.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        *o++ = kAlphabet[(n >> 18) & 63];
        *o++ = kAlphabet[(n >> 12) & 63];
        *o++ = kAlphabet[(n >> 6) & 63];
        *o++ = kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = bytes[i] << 16;
        if (rest == 2) n |= bytes[i + 1] << 8;
        *o++ = kAlphabet[(n >> 18) & 63];
        *o++ = kAlphabet[(n >> 12) & 63];
        if (rest == 2) *o = kAlphabet[(n >> 6) & 63];  // the rest stays '='
    }
    return out;
}

Result<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    using R = Result<std::vector<std::uint8_t>>;
    // Empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0) {
        return R::Fail("Base64 text length " + std::to_string(text.size()) + " is not a multiple of 4");
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding is counted only in the last group, and a '=' in third place counts only if the
        // fourth is one too; "ab=c" therefore fails in the table lookup.
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            if (k >= 4 - padding) {
                // Padded places shift in zeros, keeping the real bytes at the same bit positions
                // as in a full group.
                n <<= 6;
                continue;
            }
            const std::int8_t v = kDecode[static_cast<unsigned char>(text[i + k])];
            if (v < 0) return R::Fail(BadCharacter(i + k));
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        // "TQ==" gives 0x4D0000 and decodes to the byte 0x4D; "TR==" gives 0x4D1000, whose
        // leftover bits would be lost, so it fails.
        if ((padding == 1 && (n & 0xFF) != 0) || (padding == 2 && (n & 0xFFFF) != 0)) {
            return R::Fail("non-zero padding bits in the last Base64 group");
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return R::Ok(std::move(out));
}

}  // namespace formats
