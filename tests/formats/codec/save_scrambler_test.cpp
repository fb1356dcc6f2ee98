/*
 * Checks a scrambler that XORs UTF-16 text in place with a repeating key. The text length and a
 * limit give a stride, and only positions on that stride change, so long texts are scrambled in
 * part. Applying it twice with the same key and limit restores the text.
 */
#include <gtest/gtest.h>

#include <random>

#include "formats/save_scrambler.hpp"

namespace {

using formats::SaveScrambler;

const std::u16string kKey = u"Key\u00e9ForTests!";  // 14 units, one outside ASCII

TEST(SaveScrambler, StrideFollowsTheLengthAndLimit) {
    struct Case {
        std::size_t length;
        int limit;
        std::size_t stride;
    };
    // The stride is the length divided by the limit, rounded down but at least 1: 499 / 500 gives
    // 0 and becomes 1, 1499 / 500 gives 2.
    for (const Case& c :
         {Case{0, 500, 1}, Case{499, 500, 1}, Case{500, 500, 1}, Case{999, 500, 1}, Case{1000, 500, 2},
          Case{1499, 500, 2}, Case{1500, 500, 3}, Case{5464, 500, 10}, Case{10, 1, 10}, Case{3, 7, 1}}) {
        EXPECT_EQ(SaveScrambler::Stride(c.length, c.limit), c.stride) << c.length << "/" << c.limit;
    }
}

// Which positions a scramble changed, for a text of 'A's and a key without 'A'.
std::vector<bool> Changed(std::size_t length, int limit) {
    std::u16string text(length, u'A');
    SaveScrambler(kKey, limit).Apply(text);
    std::vector<bool> changed(length);
    // XOR with a nonzero key unit cannot give 'A' back, so a changed unit marks a visited
    // position.
    for (std::size_t i = 0; i < length; ++i) changed[i] = text[i] != u'A';
    return changed;
}

TEST(SaveScrambler, AThousandCharactersScrambleEverySecondOne) {
    const auto changed = Changed(1000, 500);
    for (std::size_t i = 0; i < 1000; ++i) EXPECT_EQ(changed[i], i % 2 == 0) << i;
}

TEST(SaveScrambler, UnderAThousandCharactersScrambleAll) {
    const auto changed = Changed(996, 500);
    for (std::size_t i = 0; i < 996; ++i) EXPECT_TRUE(changed[i]) << i;
}

TEST(SaveScrambler, PositionsPastTheLastStrideStayUnchanged) {
    // 1001 / 500 = stride 2, 500 steps: positions 0..998; 1000 is left alone.
    const auto changed = Changed(1001, 500);
    EXPECT_TRUE(changed[998]);
    EXPECT_FALSE(changed[999]);
    EXPECT_FALSE(changed[1000]);
}

TEST(SaveScrambler, KeyIsIndexedByPositionNotByStep) {
    std::u16string text(1000, u'A');
    SaveScrambler(kKey, 500).Apply(text);
    // Position 14 is step 7 at stride 2. Indexed by position it uses key unit 14 % 14 = 0; indexed
    // by step it would use unit 7.
    for (std::size_t p : {0u, 2u, 14u, 28u, 30u, 998u}) {
        EXPECT_EQ(text[p], static_cast<char16_t>(u'A' ^ kKey[p % kKey.size()])) << p;
    }
}

TEST(SaveScrambler, ApplyingTwiceRestoresTheText) {
    std::mt19937 rng(7);
    for (std::size_t length : {0u, 1u, 13u, 684u, 1000u, 2732u, 5464u}) {
        std::u16string text(length, u' ');
        // Gives units from 1 to 127, so the text holds no NUL.
        for (auto& c : text) c = static_cast<char16_t>(rng() % 0x7F + 1);
        std::u16string copy = text;
        const SaveScrambler scrambler(kKey, 500);
        scrambler.Apply(copy);
        if (length > 0) {
            EXPECT_NE(copy, text);
        }
        scrambler.Apply(copy);
        EXPECT_EQ(copy, text);
    }
}

TEST(SaveScrambler, KeysMustBeNonEmptyLatin1WithoutNul) {
    EXPECT_TRUE(SaveScrambler::IsValidKey(kKey));
    EXPECT_TRUE(SaveScrambler::IsValidKey(u"\u00ff"));
    EXPECT_FALSE(SaveScrambler::IsValidKey(u""));
    // Built by count, because the literal u"\0" would convert to an empty string and repeat the
    // case above.
    EXPECT_FALSE(SaveScrambler::IsValidKey(std::u16string(1, u'\0')));
    EXPECT_FALSE(SaveScrambler::IsValidKey(u"ab\u0100"));
}

}  // namespace
