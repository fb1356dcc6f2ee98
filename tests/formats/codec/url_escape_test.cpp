/*
 * Checks URL escaping byte by byte against a form built in the test, then decoding of mixed input
 * and refusal of broken escapes. A space becomes a plus sign, and escapes are written in
 * lower-case hex but read in either case.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "formats/url_escape.hpp"

namespace {

using formats::UrlEscape;

// Bytes that stand for themselves: letters, digits and ( ) * - . _ ~
bool Unreserved(int b) {
    // Zero is excluded first because strchr also finds the string's terminating NUL.
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
           (b != 0 && std::strchr("()*-._~", b) != nullptr);
}

TEST(UrlEscape, MapsEveryByteAsTheStoredFormListsIt) {
    for (int b = 0; b < 256; ++b) {
        const std::string in(1, static_cast<char>(b));
        std::string expected;
        if (b == ' ') {
            expected = "+";
        } else if (Unreserved(b)) {
            expected = in;
        } else {
            // Room for the percent sign, two digits and the NUL; byte 47, the slash, gives %2f.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", b);
            expected = hex;
        }
        EXPECT_EQ(UrlEscape::Escape(in), expected) << "byte " << b;
        auto back = UrlEscape::Unescape(UrlEscape::Escape(in));
        ASSERT_TRUE(back);
        EXPECT_EQ(back.Value(), in) << "byte " << b;
    }
}

TEST(UrlEscape, EscapesUtf8BytesOfNonAsciiCharacters) {
    EXPECT_EQ(UrlEscape::Escape("a b\xC3\xA9/="), "a+b%c3%a9%2f%3d");
}

TEST(UrlEscape, UnescapesEitherHexCaseAndPlainCharacters) {
    auto r = UrlEscape::Unescape("%C3%a9+x%2B~");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.Value(), "\xC3\xA9 x+~");
}

TEST(UrlEscape, RefusesMalformedEscapes) {
    // Covers escapes cut off by the end of the text and escapes with a non-hex character in either
    // place.
    for (std::string_view bad : {"%", "%4", "ab%2", "%G0", "%0g", "%%41", "x% 1"}) {
        auto r = UrlEscape::Unescape(bad);
        EXPECT_FALSE(r) << bad;
    }
}

}  // namespace
