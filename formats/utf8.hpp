#pragma once
// UTF-8 <-> UTF-16 conversion with the replacement rules of .NET's encoder:
// invalid UTF-8 decodes to U+FFFD (one per maximal invalid subpart), and a
// lone surrogate encodes as U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

class Utf8 {
public:
    static std::u16string ToUtf16(std::string_view utf8);
    static std::string FromUtf16(std::u16string_view utf16);
    static bool IsValid(std::string_view utf8);
    // The text with every invalid sequence replaced by U+FFFD.
    static std::string Sanitize(std::string_view utf8);
    static void AppendCodePoint(std::string& out, char32_t codePoint);

    // Decodes one code point starting at `pos`; advances `pos` past it.
    // Gives U+FFFD for an invalid sequence, advancing past its maximal subpart.
    static char32_t Next(std::string_view utf8, std::size_t& pos, bool* valid = nullptr);
};

}  // namespace formats
