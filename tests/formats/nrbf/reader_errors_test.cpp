// Damaged and hostile messages: each is refused with a message, never read
// out of bounds.
#include <gtest/gtest.h>

#include "advert_classes.hpp"
#include "formats/nrbf_reader.hpp"
#include "formats/support/vector_files.hpp"

namespace {

using namespace formats;
using namespace testing_support;

// Holds one good message that the tests cut, patch or extend in copies, so each test starts from
// the same valid bytes.
class NrbfReaderErrors : public ::testing::Test {
protected:
    AdvertClasses classes;
    NrbfReader reader{classes.All()};
    std::vector<std::uint8_t> sample = ReadNrbfVectorBytes("ads_sample.bin");

    // Folds the result into one string, with a marker for success, so that a message accepted by
    // mistake shows up in the failure text.
    std::string ErrorOf(const std::vector<std::uint8_t>& bytes) {
        auto result = reader.Read(bytes, classes.FileList.Name);
        return result ? std::string("<accepted>") : result.Error();
    }
};

// The full sample is checked first, since the cuts prove nothing if the message is already
// refused. The loop then tries each shorter prefix, from empty to one missing only the last byte,
// and wants the truncation error rather than some other one.
TEST_F(NrbfReaderErrors, EveryTruncationIsRefused) {
    ASSERT_EQ(ErrorOf(sample), "<accepted>");
    for (std::size_t length = 0; length < sample.size(); ++length) {
        const std::vector<std::uint8_t> cut(sample.begin(),
                                            sample.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string error = ErrorOf(cut);
        ASSERT_NE(error.find("truncated"), std::string::npos) << "length " << length << ": " << error;
    }
}

TEST_F(NrbfReaderErrors, DamagedFieldsAreNamed) {
    struct Patch {
        const char* What;
        std::size_t Offset;
        std::vector<std::uint8_t> Bytes;
        const char* Expected;
    };
    // Offsets are positions in ads_sample.bin and must be worked out again if that file changes.
    // Integers are little-endian, so E7 03 00 00 is object id 999. Length prefixes carry 7 bits
    // per byte, lowest first: FF FF FF FF 07 is 2147483647, a legal length that runs past the end,
    // while a last byte of 0F needs 32 bits and 87 asks for a sixth byte.
    const Patch patches[] = {
        {"not a header", 0x00, {0x05}, "serialisation header"},
        {"format version", 0x09, {0x02}, "format version"},
        {"record kind without types", 0x57, {0x02}, "unexpected record kind 2"},
        {"system class as a plain class", 0x57, {0x05}, "wrong record kind"},
        {"library name length past the end", 0x16, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, "truncated"},
        {"length prefix of six bytes", 0x16, {0xFF, 0xFF, 0xFF, 0xFF, 0x87, 0x01}, "too many bytes"},
        {"length prefix past 31 bits", 0x16, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "out of range"},
        {"reference to a missing object", 0x107, {0xE7, 0x03, 0x00, 0x00}, "never written"},
        {"reference to an object of another type", 0x107, {0x01, 0x00, 0x00, 0x00}, "wrong type"},
        {"negative reference", 0x107, {0xFF, 0xFF, 0xFF, 0xFF}, "invalid"},
        {"jagged array", 0x118, {0x01}, "single-dimension"},
        {"array of rank 2", 0x119, {0x02}, "rank"},
        {"absurd array length", 0x11D, {0xFF, 0xFF, 0xFF, 0x7F}, "array length"},
        {"negative array length", 0x11D, {0xFF, 0xFF, 0xFF, 0xFF}, "array length"},
        {"null run past the array", 0x13B, {0x04}, "run of nulls"},
        {"repeated object id", 0x13D, {0x01, 0x00, 0x00, 0x00}, "repeated"},
        {"undeclared library", 0x131, {0x09, 0x00, 0x00, 0x00}, "library id"},
        {"member count", 0x150, {0x07, 0x00, 0x00, 0x00}, "members"},
    };
    for (const Patch& p : patches) {
        std::vector<std::uint8_t> bytes = sample;
        // Patches overwrite bytes and never lengthen the message; this check keeps the copy below
        // inside the vector.
        ASSERT_LE(p.Offset + p.Bytes.size(), bytes.size()) << p.What << ": patch past the sample's end";
        std::copy(p.Bytes.begin(), p.Bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(p.Offset));
        const std::string error = ErrorOf(bytes);
        EXPECT_NE(error.find(p.Expected), std::string::npos) << p.What << ": " << error;
        // Besides the reason, each message has to give the position where reading failed.
        EXPECT_NE(error.find("at byte"), std::string::npos) << p.What << ": " << error;
    }
}

// Three mismatches between message and caller: a different root class, a class the reader was not
// given, and a known class whose members differ.
TEST_F(NrbfReaderErrors, OnlyTheGivenClassesAndRootAreAccepted) {
    auto wrongRoot = reader.Read(sample, "AdData");
    ASSERT_FALSE(wrongRoot);
    EXPECT_NE(wrongRoot.Error().find("root object"), std::string::npos) << wrongRoot.Error();

    // The expected root is a class this reader knows, so the error must come from the list class
    // met in the message.
    NrbfReader onlyAdverts({&classes.AdData});
    auto unknown = onlyAdverts.Read(sample, classes.AdData.Name);
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.Error().find("unexpected class 'System.Collections.Generic.List"), std::string::npos)
        << unknown.Error();

    // A class of the same name with other members is not the class we know.
    AdvertClasses changed;
    // The rename happens before the reader is built. Index 2 is lastSlotId, and the sample still
    // carries that name.
    changed.AdSlotData.MemberNames[2] = "lastSlot";
    NrbfReader otherMembers(changed.All());
    auto members = otherMembers.Read(sample, changed.FileList.Name);
    ASSERT_FALSE(members);
    EXPECT_NE(members.Error().find("lastSlot"), std::string::npos) << members.Error();
}

TEST_F(NrbfReaderErrors, RecordsAfterTheEndAreIgnoredButNotBefore) {
    std::vector<std::uint8_t> padded = sample;
    // Reading stops at the end record, so these bytes are never interpreted, although they form no
    // valid record.
    padded.insert(padded.end(), {0x05, 0xFF, 0x13, 0x37});
    EXPECT_EQ(ErrorOf(padded), "<accepted>");

    std::vector<std::uint8_t> stray = sample;
    // The end record is the last byte of the sample, so inserting at end() - 1 puts the stray
    // record where the reader still expects records.
    stray.insert(stray.end() - 1, 0x08);  // MemberPrimitiveTyped before the end record
    EXPECT_NE(ErrorOf(stray).find("unexpected record kind 8"), std::string::npos) << ErrorOf(stray);
}

}  // namespace
