/*
 * Both directions fill a buffer sized for the longest possible result through a raw pointer, then
 * cut it to what was written. Escape looks bytes up in a table built at compile time; Unescape
 * parses the hex digits back.
 */
#include "formats/url_escape.hpp"

#include <array>

namespace formats {
namespace {

constexpr std::array<bool, 256> MakeEscapedTable() {
    std::array<bool, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = b < 0x20 || b > 0x7E;
    // Printable characters not listed stand for themselves: letters, digits and ( ) * - . _ ~. The
    // space also stays false, because Escape turns it into a plus before it consults the table.
    for (unsigned char b : {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2B, 0x2C, 0x2F, 0x3A, 0x3B, 0x3C,
                            0x3D, 0x3E, 0x3F, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x60, 0x7B, 0x7C, 0x7D}) {
        table[b] = true;
    }
    return table;
}

constexpr std::array<bool, 256> kEscaped = MakeEscapedTable();

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string UrlEscape::Escape(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(bytes.size() * 3, '\0');
    char* o = out.data();
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up would otherwise become negative indexes.
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x20) {
            *o++ = '+';
        } else if (kEscaped[b]) {
            *o++ = '%';
            *o++ = kHex[b >> 4];
            *o++ = kHex[b & 15];
        } else {
            *o++ = c;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

Result<std::string> UrlEscape::Unescape(std::string_view text) {
    std::string out(text.size(), '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            *o++ = ' ';
        } else if (c == '%') {
            // A digit past the end counts as -1, so a trailing "%4" is refused just like "%4g".
            // For "%2f" the sum is 2 * 16 + 15 = 47, a slash.
            const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                return Result<std::string>::Fail("malformed escape at position " + std::to_string(i));
            }
            *o++ = static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            *o++ = c;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return Result<std::string>::Ok(std::move(out));
}

}  // namespace formats
