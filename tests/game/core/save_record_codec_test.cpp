// Stored text of the save records: the whole pipeline both ways, its edge
// cases and damaged texts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/core/debug.hpp"
#include "formats/support/vector_files.hpp"
#include "formats/url_escape.hpp"
#include "formats/utf8.hpp"
#include "game/core/save_record_codec.hpp"

namespace {

using namespace game;
using engine::Debug;
using engine::LogType;

// 14 characters, with the accented letter as a single UTF-16 unit. The key repeats along the text:
// position 14 uses the first character again.
const std::u16string kKey = u"Test\u00e9KeyOf14ch";

class SaveRecordCodecTest : public ::testing::Test {
protected:
    // The log capture is shared by the whole process, so it is cleared for the error counts to
    // start at zero.
    void SetUp() override { Debug::ClearCapture(); }
    SaveRecordCodec codec{formats::SaveScrambler(kKey, 500)};
};

AnalyticsStore SomeAnalytics() {
    AnalyticsStore a;
    a.TotalPlays = 3;
    a.TotalPlayTime = 12.5f;
    a.TotalLaunches = 7;
    // A negative count checks that the sign survives the stored form.
    a.TotalRetries = -4;
    a.LastSelectedVehicleID = 2;
    a.HasSelectedControls = true;
    return a;
}

TEST_F(SaveRecordCodecTest, RecordsSurviveTheStoredText) {
    SettingsStore settings(false, true, ControlMethods::Tilt);
    settings.IsRightHanded = false;
    const std::string settingsText = codec.EncryptData(settings);
    const std::string analyticsText = codec.EncryptData(SomeAnalytics());
    ASSERT_FALSE(settingsText.empty());
    ASSERT_FALSE(analyticsText.empty());
    // The record passed as second argument is only the answer for empty text. It differs from the
    // stored one, so returning it by mistake would fail.
    EXPECT_TRUE(codec.DecryptString(settingsText, SettingsStore()) == settings);
    EXPECT_TRUE(codec.DecryptString(analyticsText, AnalyticsStore()) == SomeAnalytics());
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
}

TEST_F(SaveRecordCodecTest, StoredTextIsTheReferenceBufferScrambledAndEscaped) {
    // Undo the escaping and scrambling by hand and compare with the reference Base64.
    const std::string stored = codec.EncryptData(SettingsStore());
    auto unescaped = formats::UrlEscape::Unescape(stored);
    ASSERT_TRUE(unescaped);
    // Scrambled characters above 0x7F take two bytes in UTF-8, so positions only line up with the
    // reference after the conversion to UTF-16.
    std::u16string text = formats::Utf8::ToUtf16(unescaped.Value());
    const std::string reference = testing_support::ReadNrbfVectorText("settings_default.buffer.b64");
    // Equal lengths are required before the loop, which uses one index for both texts.
    ASSERT_EQ(text.size(), reference.size());
    // 684 characters with limit 500: stride 1, every character scrambled.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Scrambling is an XOR, so applying the same key character again undoes it. The first
        // Base64 character 'A' (0x41) under 'T' (0x54) is stored as 0x15, and 0x15 ^ 0x54 gives
        // 0x41 back.
        ASSERT_EQ(text[i] ^ kKey[i % kKey.size()], static_cast<unsigned char>(reference[i])) << i;
    }
}

TEST_F(SaveRecordCodecTest, SpacesAndNonAsciiScrambledCharactersAreEscapedAndReadBack) {
    // The stored Base64 starts with 'A' (0x41): 0x41 ^ 0x61 = space, 0x41 ^ 0xC1 = U+0080.
    const SaveRecordCodec special(
        formats::SaveScrambler(u"a\u00c1"
                               u"bcdefghijklm",
                               500));
    const std::string stored = special.EncryptData(SettingsStore());
    // The first two Base64 characters are both 'A'. The space is written as '+', while U+0080
    // becomes the UTF-8 bytes C2 80 and is escaped as "%c2%80", seven characters in all.
    EXPECT_EQ(stored.substr(0, 7), "+%c2%80");
    EXPECT_TRUE(special.DecryptString(stored, SettingsStore(false, false, ControlMethods::Tilt)) ==
                SettingsStore());
}

TEST_F(SaveRecordCodecTest, EmptyTextGivesTheDefaultPassedIn) {
    // Differs from a default-constructed record, so the test can tell the caller's fallback from a
    // new SettingsStore.
    const SettingsStore fallback(false, false, ControlMethods::Tilt);
    const auto read = codec.DecryptString("", fallback);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == fallback);
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 0u);
}

TEST_F(SaveRecordCodecTest, DamagedTextsFailWithTheLoadMessage) {
    const std::string good = codec.EncryptData(SomeAnalytics());
    std::string wrongKey =
        SaveRecordCodec(formats::SaveScrambler(u"Another key!!!", 500)).EncryptData(SomeAnalytics());
    std::vector<std::uint8_t> absurd = testing_support::ReadNrbfVectorBytes("analytics_custom.bin");
    // The length is stored seven bits per byte, lowest first: 127 + 127 * 128 + 127 * 16384 + 7 *
    // 2097152 = 16777215, far more than the bytes that follow.
    const std::uint8_t hugeLength[] = {0xFF, 0xFF, 0xFF, 0x07};  // the class name's length prefix
    // Overwrites four bytes in place, so the size of the message stays the same.
    std::copy(std::begin(hugeLength), std::end(hugeLength), absurd.begin() + 0x5C);
    const struct {
        const char* What;
        std::string Text;
        const char* Reason;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "Base64"},
        {"bad escape", "%zz" + good, "malformed escape"},
        {"scrambled with another key", wrongKey, "Base64"},
        {"not Base64 once unscrambled", codec.EncodeText({}) + "%e9%e9%e9%e9", "Base64"},
        {"wrong record kind", codec.EncryptData(SettingsStore()), "root object"},
        {"absurd length", codec.EncodeText(absurd), "truncated"},
        {"not a message", codec.EncodeText(std::vector<std::uint8_t>(64, 0x42)), "serialisation header"},
    };
    // Each case damages a different stage, and Reason is a part of the message that stage gives.
    // Checking it shows that the text got as far as intended and did not fail earlier for another
    // cause.
    for (const auto& c : cases) {
        Debug::ClearCapture();
        EXPECT_FALSE(codec.DecryptString(c.Text, AnalyticsStore())) << c.What;
        const auto log = Debug::Captured();
        ASSERT_EQ(log.size(), 1u) << c.What;
        EXPECT_EQ(log[0].type, LogType::Error);
        // rfind with position 0 can only match at the start, so this tests for a prefix.
        EXPECT_EQ(log[0].message.rfind("Load data serialization failed! Reason: ", 0), 0u) << log[0].message;
        EXPECT_NE(log[0].message.find(c.Reason), std::string::npos) << c.What << ": " << log[0].message;
    }
}

TEST_F(SaveRecordCodecTest, RandomRecordsRoundTrip) {
    // A fixed seed gives the same numbers in every run, so the round named in a failure can be
    // repeated.
    std::mt19937 rng(11);
    const auto i32 = [&] { return static_cast<std::int32_t>(rng()); };
    const auto flag = [&] { return (rng() & 1) != 0; };
    for (int round = 0; round < 200; ++round) {
        // Limits from 1 to 700 make the scrambler work with different strides, not just the stride
        // 1 of the other tests.
        const int limit = static_cast<int>(rng() % 700) + 1;
        std::u16string key(rng() % 20 + 1, u'x');
        // Values run from 1 to 0xFF: zero would leave a character unscrambled, and larger ones are
        // outside the key range.
        for (auto& c : key) c = static_cast<char16_t>(rng() % 0xFF + 1);
        const SaveRecordCodec random(formats::SaveScrambler(key, limit));

        AnalyticsStore a;
        a.TotalPlays = i32();
        std::uint32_t bits = rng();
        // Copies raw bits to reach unusual floats such as infinities, denormals and negative zero,
        // which a random number in a range would hardly give.
        std::memcpy(&a.TotalPlayTime, &bits, sizeof bits);
        if (a.TotalPlayTime != a.TotalPlayTime) a.TotalPlayTime = 1.0f;  // NaN never equals itself
        a.TotalLaunches = i32();
        a.TotalCompleted = i32();
        a.TotalFailed = i32();
        a.TotalSkipped = i32();
        a.TotalRetries = i32();
        a.LastSelectedVehicleID = i32();
        a.TotalLevelsUnlocked = i32();
        a.HasSeenIntroTutorial = flag();
        a.HasSelectedControls = flag();
        SettingsStore s(flag(), flag(), flag() ? ControlMethods::Tilt : ControlMethods::Joystick);
        s.IsRightHanded = flag();

        // Both kinds of record go through the same codec, so reading one must not affect reading
        // the other.
        const auto readA = random.DecryptString(random.EncryptData(a), AnalyticsStore());
        const auto readS = random.DecryptString(random.EncryptData(s), SettingsStore());
        // Checked first, because the lines below dereference both results.
        ASSERT_TRUE(readA && readS) << "round " << round;
        ASSERT_TRUE(*readA == a) << "round " << round;
        ASSERT_TRUE(*readS == s) << "round " << round;
    }
}

}  // namespace
