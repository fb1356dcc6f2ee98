/*
 * Checks Base64 in both directions: known pairs, a round trip over all byte values, and malformed
 * texts that Decode must refuse with a message. Decode returns a result that is tested for success
 * before its value or error is read.
 */
#include <gtest/gtest.h>

#include "formats/base64.hpp"

namespace {

using formats::Base64;

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::Encode(Bytes(plain)), encoded);
        auto decoded = Base64::Decode(encoded);
        ASSERT_TRUE(decoded) << encoded << ": " << decoded.Error();
        EXPECT_EQ(decoded.Value(), Bytes(plain));
    }
}

TEST(Base64, RoundTripsEveryByteValueWithTheStandardAlphabet) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    const std::string text = Base64::Encode(all);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    // 256 bytes are 85 groups of three and one byte left over, so 86 groups of four characters:
    // 344.
    EXPECT_EQ(text.size(), 344u);
    auto back = Base64::Decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Value(), all);
}

TEST(Base64, RefusesMalformedText) {
    // The last entry states its length because a view made from the bare literal would end at the
    // NUL, after two characters.
    const std::string_view bad[] = {
        "Zg=",         // length not a multiple of four
        "Zg=a",        // padding inside a group
        "Z===",        // three padding characters
        "====",        // nothing but padding
        "Zg==Zm9v",    // padding before the end
        "Zh==",        // unused bits not zero
        "Zm9=",        // unused bits not zero
        "Zm9v\n",      // line break
        "Zm 9",        // space
        "Zm-_",        // URL-safe alphabet
        "\xC3\xA9Zm",  // non-ASCII
        std::string_view("Zm\0v", 4),
    };
    // The error is read only after a refusal, so a wrongly accepted text fails once and the loop
    // goes on.
    for (std::string_view text : bad) {
        auto result = Base64::Decode(text);
        EXPECT_FALSE(result) << "accepted '" << text << "'";
        if (!result) {
            EXPECT_FALSE(result.Error().empty());
        }
    }
}

}  // namespace
