// The in-house advert records' stored form against the reference vectors
// written by .NET, and the text rules the merge applies to an entry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "formats/utf8.hpp"
#include "game/ads/ias_advert_file.hpp"
#include "game/ads/ias_data_codec.hpp"
#include "support/test_data.hpp"

namespace {

using game::IAS_AdvertFile;
using game::IAS_DataCodec;
using game::IAS_Manager;
using nlohmann::json;

// The vectors' JSON form of decoded records; our absent texts and lists are empty.
json Text(const std::string& s) {
    return s.empty() ? json(nullptr) : json(s);
}

// Writes files, slots and adverts under the key names of the reference files, so that the two JSON
// values can be compared whole and a difference in one field shows up.
json ToJson(const IAS_Manager::AdFileList& files) {
    json out = json::array();
    for (const auto& file : files) {
        json slots = json::array();
        for (const auto& slot : file.slotInts) {
            json adverts = json::array();
            for (const auto& ad : slot.advert) {
                // slotChar is a single UTF-16 unit, while JSON text is UTF-8, so it is converted
                // as a text of one character.
                adverts.push_back({{"slotChar", formats::Utf8::FromUtf16(std::u16string(1, ad.slotChar))},
                                   {"fileName", Text(ad.fileName)},
                                   {"isTextureFileCached", ad.isTextureFileCached},
                                   {"isTextureReady", ad.isTextureReady},
                                   {"isInstalled", ad.isInstalled},
                                   {"isSelf", ad.isSelf},
                                   {"isActive", ad.isActive},
                                   {"isDownloading", ad.isDownloading},
                                   {"lastUpdated", ad.lastUpdated},
                                   {"newUpdateTime", ad.newUpdateTime},
                                   {"imgUrl", Text(ad.imgUrl)},
                                   {"adUrl", Text(ad.adUrl)},
                                   {"packageName", Text(ad.packageName)},
                                   {"adTextureId", ad.adTextureId}});
            }
            slots.push_back(
                {{"slotInt", slot.slotInt}, {"advert", adverts}, {"lastSlotId", slot.lastSlotId}});
        }
        out.push_back({{"slotInts", slots}});
    }
    return out;
}

// The same with nulls as we read them: empty texts, empty lists.
json Normalised(json value) {
    // Brings a reference value to the form ToJson gives. A null under "advert" or "slotInts"
    // becomes an empty list, and an empty text becomes null, as Text() does. For example
    // {"advert":null,"adUrl":""} turns into {"advert":[],"adUrl":null}.
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (member.is_null())
                member = key == "advert" || key == "slotInts" ? json::array() : json(nullptr);
            else
                member = Normalised(member);
            // Runs after the recursion, which returns texts unchanged, so an empty text is still
            // there to be replaced.
            if (member.is_string() && member.get<std::string>().empty()) member = nullptr;
        }
    } else if (value.is_array()) {
        for (auto& item : value) item = Normalised(item);
    }
    return value;
}

// The parameter is a base name under nrbf/: the stored text is in name.buffer.b64 and the expected
// records are under "value" in name.json.
class IasDataVectors : public ::testing::TestWithParam<const char*> {};

TEST_P(IasDataVectors, StoredBuffersDecodeToTheReferenceValues) {
    const std::string name = std::string("nrbf/") + GetParam();
    IAS_DataCodec::DecodeError error;
    auto decoded = IAS_DataCodec::Decode(testing_support::ReadTestDataText(name + ".buffer.b64"), &error);
    ASSERT_TRUE(decoded) << error.message;
    EXPECT_EQ(ToJson(decoded.Value()),
              Normalised(testing_support::ReadTestDataJson(name + ".json")["value"]));
}

// ads_two_files and ads_edge are checked for decoding only; the byte-for-byte test below leaves
// them out.
INSTANTIATE_TEST_SUITE_P(Nrbf, IasDataVectors,
                         ::testing::Values("ads_empty", "ads_sample", "ads_two_files",
                                           "ads_two_files_distinct", "ads_edge"));

// Decodes each stored text and encodes the result again. Comparing with the file, and not just
// decoding once more, also catches a writer and a reader that agree with each other but differ
// from .NET.
TEST(IasDataCodec, EncodesTheReferenceBuffersByteForByte) {
    // Our writer does not share string instances, so it gives the distinct form.
    for (const char* name : {"ads_empty", "ads_sample", "ads_two_files_distinct"}) {
        const std::string stored =
            testing_support::ReadTestDataText(std::string("nrbf/") + name + ".buffer.b64");
        auto decoded = IAS_DataCodec::Decode(stored, nullptr);
        ASSERT_TRUE(decoded) << name;
        auto encoded = IAS_DataCodec::Encode(decoded.Value());
        ASSERT_TRUE(encoded) << encoded.Error();
        EXPECT_EQ(encoded.Value(), stored) << name;
    }
}

// Decoding has two steps, Base64 and then the object graph, and the `base64` flag tells which one
// failed. "@" is not in the Base64 alphabet, so the first text stops at the first step.
TEST(IasDataCodec, BrokenTextIsRefusedNamingTheStep) {
    IAS_DataCodec::DecodeError error;
    EXPECT_FALSE(IAS_DataCodec::Decode("@@@@", &error));
    EXPECT_TRUE(error.base64);
    const std::string stored = testing_support::ReadTestDataText("nrbf/ads_sample.buffer.b64");
    // 400 characters are 100 whole Base64 groups, so the cut text still passes the first step and
    // fails as a graph that ends too early. The same error object is passed again, so this also
    // checks that the flag from the first failure is cleared.
    EXPECT_FALSE(IAS_DataCodec::Decode(stored.substr(0, 400), &error));
    EXPECT_FALSE(error.base64);
    EXPECT_FALSE(error.message.empty());
}

// The number is found even behind other characters, as in "../1a", and one that does not fit, such
// as 99999999999, counts as missing. The letter must be lower case and alone: "1a/../../x" is
// refused because an x follows the a.
TEST(IasAdvertFile, SlotIdsParseToANumberAndExactlyOneLetter) {
    EXPECT_EQ(IAS_AdvertFile::SlotNumber("12c"), 12);
    EXPECT_EQ(IAS_AdvertFile::SlotNumber("../1a"), 1);
    EXPECT_EQ(IAS_AdvertFile::SlotNumber("a"), std::nullopt);
    EXPECT_EQ(IAS_AdvertFile::SlotNumber("99999999999a"), std::nullopt);
    EXPECT_EQ(IAS_AdvertFile::SlotLetter("12c"), 'c');
    EXPECT_EQ(IAS_AdvertFile::SlotLetter("1A"), std::nullopt);
    EXPECT_EQ(IAS_AdvertFile::SlotLetter("1ab"), std::nullopt);
    EXPECT_EQ(IAS_AdvertFile::SlotLetter("1a/../../x"), std::nullopt);
}

// The first "id=" wins when there are several. An address without one and an address with nothing
// after it both give an empty name.
TEST(IasAdvertFile, PackageNameIsTheTextAfterIdUpToAmpersandOrQuestionMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://play.google.com/store/apps/details?id=com.zelkin.bikes", "com.zelkin.bikes"},
        {"https://play.google.com/store/apps/details?id=com.zelkin.bikes&hl=en", "com.zelkin.bikes"},
        {"market://details?id=com.zelkin.bikes?ref=x", "com.zelkin.bikes"},
        {"https://x/?a=1&id=com.a&id=com.b", "com.a"},
        {"https://x/?pid=com.a", "com.a"},  // the pattern does not need a word start
        {"https://x/?id=", ""},
        {"https://x/details", ""},
    };
    for (const auto& [url, package] : cases) EXPECT_EQ(IAS_AdvertFile::PackageName(url), package) << url;
}

// ImageExtension gives the raw match, which can hold characters such as "%" or a second dot.
// SafeExtension passes on short, purely alphabetic ones and turns the rest into an empty text:
// ".jpeg" is kept, while ".file.", ".p%" and ".toolong" are not.
TEST(IasAdvertFile, ExtensionIsFoundAfterTheAdvertFolderAndOnlyPlainOnesNameFiles) {
    struct Case {
        const char* url;
        const char* pattern;  // what the server-side pattern matches
        const char* safe;     // what may go into a cache file name
    };
    const Case cases[] = {
        {"https://a.b/uploads/adverts/x1.png", ".png", ".png"},
        {"https://a.b/uploads/adverts/x1.jpeg?v=2", ".jpeg", ".jpeg"},
        {"https://a.b/uploads/adverts/x1.PNG\"", ".PNG", ".PNG"},
        {"https://a.b.c/uploads/adverts/x1.png", ".png", ".png"},  // dots before the folder do not count
        {"https://a.b/uploads/adverts/my.file.png", ".file.", ""},
        {"https://a.b/uploads/adverts/x.p%2F..%2Fy.png", ".p%", ""},
        {"https://a.b/uploads/adverts/x.toolong", ".toolong", ""},
        {"https://a.b/uploads/adverts/x.?", "", ""},
        {"https://a.b/images/x.png", "", ""},
        {"https://a.b/uploads/adverts/x", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IAS_AdvertFile::ImageExtension(c.url), c.pattern) << c.url;
        EXPECT_EQ(IAS_AdvertFile::SafeExtension(c.url), c.safe) << c.url;
    }
}

// A wrong type is neither converted nor an error for the whole file: the text "5" gives updatetime
// 0, and the number 1 is not true.
TEST(IasAdvertFile, FieldsOfTheWrongTypeAreAbsent) {
    auto parsed = IAS_AdvertFile::Parse(
        R"({"slots":[{"slotid":"1a","updatetime":5,"active":true,"adurl":"u","imgurl":"i","x":1},
                     {"slotid":1,"updatetime":"5","active":1,"adurl":null}, 7],"containers":{}})");
    // There are two things to check, as parsing can succeed and still give no file.
    ASSERT_TRUE(parsed && parsed.Value());
    const auto& slots = parsed.Value()->slots;
    // The bare 7 is no object but still gets an entry with nothing in it, so entries keep the
    // positions they have in the JSON.
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0].slotid, "1a");
    EXPECT_EQ(slots[0].updatetime, 5);
    EXPECT_TRUE(slots[0].active);
    EXPECT_EQ(slots[1].slotid, std::nullopt);
    EXPECT_EQ(slots[1].updatetime, 0);
    EXPECT_FALSE(slots[1].active);
    EXPECT_EQ(slots[1].adurl, std::nullopt);
    EXPECT_EQ(slots[2].slotid, std::nullopt);
    // The top level must be an object, so a well-formed list is refused too. The forty braces are
    // malformed from the second one on, where a key is due.
    EXPECT_FALSE(IAS_AdvertFile::Parse("[1,2]"));
    EXPECT_FALSE(IAS_AdvertFile::Parse(std::string(40, '{')));
}

}  // namespace
