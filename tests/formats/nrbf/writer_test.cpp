// Writer behaviour the vectors do not show: refusing graphs that do not fit
// their classes, and a foreign library name that our reader still accepts.
#include <gtest/gtest.h>

#include <algorithm>

#include "advert_classes.hpp"
#include "formats/nrbf_reader.hpp"
#include "formats/nrbf_writer.hpp"
#include "formats/support/vector_files.hpp"
#include "json_graph.hpp"

namespace {

using namespace formats;
using namespace testing_support;

// Builds one file with one slot and one advert. The file name is its only non-null string, and the
// advert is found at [0]["slotInts"][0]["advert"][0].
nlohmann::json OneAdvert(const std::string& slotChar) {
    nlohmann::json ad = {{"slotChar", slotChar},    {"fileName", "1a.png"},   {"isTextureFileCached", false},
                         {"isTextureReady", false}, {"isInstalled", false},   {"isSelf", false},
                         {"isActive", true},        {"isDownloading", false}, {"lastUpdated", 0},
                         {"newUpdateTime", 5},      {"imgUrl", nullptr},      {"adUrl", nullptr},
                         {"packageName", nullptr},  {"adTextureId", -1}};
    return nlohmann::json::array({{{"slotInts", {{{"slotInt", 1}, {"advert", {ad}}, {"lastSlotId", 0}}}}}});
}

// The undamaged graph must be written first, so that each later refusal is due to the one member
// changed.
TEST(NrbfWriter, RefusesValuesThatDoNotFitTheirMembers) {
    AdvertClasses classes;
    NrbfReader lookup(classes.All());
    const NrbfWriter writer(kDriveGameLibrary);

    NrbfGraph graph = JsonGraphBuilder(lookup).Build(classes.FileList, OneAdvert("a"));
    GrowableBuffer ok;
    ASSERT_TRUE(writer.Write(graph, ok));

    // Find the advert and damage one member at a time.
    std::uint32_t advert = 0;
    for (std::uint32_t i = 0; i < graph.Size(); ++i) {
        // The graph keeps pointers to the class descriptions passed in, so comparing addresses
        // identifies the class. There is one advert, hence one match.
        const auto* o = std::get_if<NrbfObject>(&graph.Node({i}));
        if (o && o->Class == &classes.AdData) advert = i;
    }
    struct Damage {
        std::size_t Member;
        NrbfValue Value;
        const char* Expected;
    };
    // Member numbers follow AdData's order: 0 is slotChar, 1 fileName, 8 lastUpdated. 0xD83D is
    // half of a surrogate pair and has no UTF-8 form of its own. The value 97 is the code of 'a',
    // but as an Int32 it has the wrong type for a char. Root is a valid reference, though to a
    // list instead of a string.
    const Damage damages[] = {
        {0, char16_t(0xD83D), "lone surrogate"},
        {0, std::int32_t{97}, "slotChar"},
        {1, graph.Root, "fileName"},
        {8, true, "lastUpdated"},
    };
    for (const Damage& d : damages) {
        // Each damage goes into a new copy, since an earlier one left in place could be reported
        // instead of the one under test.
        NrbfGraph copy = graph;
        std::get<NrbfObject>(copy.Node({advert})).Members[d.Member] = d.Value;
        GrowableBuffer out;
        const Status status = writer.Write(copy, out);
        ASSERT_FALSE(status) << d.Expected;
        EXPECT_NE(status.Error().find(d.Expected), std::string::npos) << status.Error();
    }
}

// C3 opens a two-byte sequence that the string cuts off, so it is written as one U+FFFD, EF BF BD.
// Writing succeeds, unlike with a lone surrogate in a char member, which is refused.
TEST(NrbfWriter, InvalidUtf8IsStoredAsReplacementCharacters) {
    AdvertClasses classes;
    NrbfReader reader(classes.All());
    auto value = OneAdvert("a");
    NrbfGraph graph = JsonGraphBuilder(reader).Build(classes.FileList, value);
    for (std::uint32_t i = 0; i < graph.Size(); ++i) {
        if (auto* s = std::get_if<NrbfString>(&graph.Node({i}))) s->Text = "x\xC3";
    }
    GrowableBuffer out;
    ASSERT_TRUE(NrbfWriter(kDriveGameLibrary).Write(graph, out));
    auto back = reader.Read(out.Written(), classes.FileList.Name);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(GraphToJson(back.Value(), back.Value().Root)[0]["slotInts"][0]["advert"][0]["fileName"],
              "x\xEF\xBF\xBD");
}

TEST(NrbfWriter, AnotherLibraryNameIsReadByName) {
    const std::string other =
        "SomeoneElse, Version=3.2.1.0, Culture=neutral, PublicKeyToken=0123456789abcdef";
    // The list descriptions here are built with the other library string, and the writer gets the
    // same string so that both agree. The reader below uses descriptions built with the default
    // library and must accept the message all the same.
    AdvertClasses theirs(other);
    NrbfReader theirLookup(theirs.All());
    const auto value = ReadNrbfVectorJson("ads_sample.json")["value"];
    GrowableBuffer out;
    ASSERT_TRUE(NrbfWriter(other).Write(JsonGraphBuilder(theirLookup).Build(theirs.FileList, value), out));

    AdvertClasses ours;
    NrbfReader reader(ours.All());
    auto back = reader.Read(out.Written(), ours.FileList.Name);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(GraphToJson(back.Value(), back.Value().Root), value);
}

}  // namespace

namespace {

// Finds the bytes anywhere, so a match proves that a record is present but not where it stands.
bool Contains(std::span<const std::uint8_t> haystack, const std::vector<std::uint8_t>& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST(NrbfWriter, RepeatedValueTypesTakeNewNegativeIdsAndReuseTheirMetadata) {
    const NrbfClass method = NrbfClass::Enumeration("GameManager+ControlMethods");
    NrbfClass pair;
    pair.Name = "Pair";
    pair.MemberNames = {"First", "FirstName", "Second", "SecondName"};
    pair.MemberTypes = {NrbfMemberType::Class(method.Name), NrbfMemberType::String(),
                        NrbfMemberType::Class(method.Name), NrbfMemberType::String()};
    NrbfGraph graph;
    // The enumeration values are added first because the pair's members refer to them. Each is a
    // node of its own, which the writer must place inside the pair's record.
    const NrbfRef first = graph.AddObject(method, {std::int32_t{1}});
    const NrbfRef second = graph.AddObject(method, {std::int32_t{0}});
    graph.Root = graph.AddObject(pair, {first, graph.AddString("one"), second, graph.AddString("two")});
    GrowableBuffer out;
    ASSERT_TRUE(NrbfWriter(kDriveGameLibrary).Write(graph, out));

    // Root 1, library 2, first value -3, its string 4, second value -5 with the metadata of -3, string 6.
    const auto bytes = out.Written();
    // Negative ids are in two's complement, so -3 is FD FF FF FF. Record 05 describes the class in
    // full, and 1A is 26, the length of the enumeration's name.
    EXPECT_TRUE(Contains(bytes, {0x05, 0xFD, 0xFF, 0xFF, 0xFF, 0x1A}));
    EXPECT_TRUE(Contains(bytes, {0x06, 0x04, 0x00, 0x00, 0x00, 0x03, 'o', 'n', 'e'}));
    // Record 01 carries its own id, -5, then the id whose class description it reuses, -3, and
    // then the value 0 in four bytes. The class name and members are not repeated.
    EXPECT_TRUE(
        Contains(bytes, {0x01, 0xFB, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(Contains(bytes, {0x06, 0x06, 0x00, 0x00, 0x00, 0x03, 't', 'w', 'o'}));

    // Reading back shows that the reader resolves a description through a negative id too;
    // enumerations come out as plain integers.
    NrbfReader reader({&method, &pair});
    auto back = reader.Read(bytes, "Pair");
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(GraphToJson(back.Value(), back.Value().Root),
              (nlohmann::json{{"First", 1}, {"FirstName", "one"}, {"Second", 0}, {"SecondName", "two"}}));
}

}  // namespace
