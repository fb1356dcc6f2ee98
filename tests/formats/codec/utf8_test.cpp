/*
 * Checks conversion between UTF-8 and UTF-16 with tables that pair byte strings with the expected
 * text. Well-formed input must convert both ways and pass IsValid. Damaged bytes must turn into
 * U+FFFD, and Sanitize must give the same text as converting to UTF-16 and back.
 */
#include <gtest/gtest.h>

#include "formats/utf8.hpp"

namespace {

using formats::Utf8;

TEST(Utf8, ConvertsBothWaysIncludingSurrogatePairs) {
    const std::pair<std::string, std::u16string> cases[] = {{"", u""},
                                                            {"Caf\xC3\xA9", u"Caf\u00e9"},
                                                            {"\xE2\x82\xAC", u"\u20ac"},
                                                            {"x\xF0\x9F\x98\x80y", u"x\U0001F600y"}};
    for (const auto& [utf8, utf16] : cases) {
        EXPECT_EQ(Utf8::ToUtf16(utf8), utf16);
        EXPECT_EQ(Utf8::FromUtf16(utf16), utf8);
        EXPECT_TRUE(Utf8::IsValid(utf8));
    }
}

TEST(Utf8, ReplacesEachMaximalInvalidSubpart) {
    // A cut-off prefix of a valid sequence, such as F0 9F 98, collapses into one U+FFFD. ED A0 80
    // gives three, because A0 may not follow ED and neither A0 nor 80 can start a sequence.
    const std::pair<std::string, std::u16string> cases[] = {
        {"a\xC3", u"a\ufffd"},                              // truncated
        {"\xF0\x9F\x98", u"\ufffd"},                        // truncated four-byte sequence
        {"\xC0\xAF", u"\ufffd\ufffd"},                      // overlong
        {"\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
        {"\x80x", u"\ufffdx"},                              // stray continuation byte
    };
    for (const auto& [utf8, utf16] : cases) {
        EXPECT_EQ(Utf8::ToUtf16(utf8), utf16);
        EXPECT_FALSE(Utf8::IsValid(utf8));
        EXPECT_EQ(Utf8::Sanitize(utf8), Utf8::FromUtf16(utf16));
    }
}

TEST(Utf8, LoneSurrogatesEncodeAsReplacementCharacter) {
    EXPECT_EQ(Utf8::FromUtf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    // The expected text is two literals because a hex escape takes all hex digits that follow, so
    // \xBDa would be one escape.
    EXPECT_EQ(Utf8::FromUtf16(std::u16string{char16_t(0xDC00), u'a'}),
              "\xEF\xBF\xBD"
              "a");
}

}  // namespace
