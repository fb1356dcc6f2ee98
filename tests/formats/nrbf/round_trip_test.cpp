// Random advert graphs survive writing and reading unchanged.
#include <gtest/gtest.h>

#include <random>

#include "advert_classes.hpp"
#include "formats/nrbf_reader.hpp"
#include "formats/nrbf_writer.hpp"
#include "formats/utf8.hpp"
#include "json_graph.hpp"

namespace {

using namespace formats;
using namespace testing_support;
using nlohmann::json;

// Produces random JSON in the shape the advert classes expect. All draws come from one generator
// seeded in the constructor, so a seed named in a failure message reproduces its value with the
// same standard library.
class RandomAdverts {
public:
    explicit RandomAdverts(unsigned seed) : rng(seed) {}

    // Counts may be zero, so empty lists occur at each level. About one advert list in eight is
    // null instead, which must read back as null and not as an empty list.
    json Files() {
        json files = json::array();
        for (int f = Int(0, 3); f > 0; --f) {
            json slots = json::array();
            for (int s = Int(0, 4); s > 0; --s) {
                json adverts = json::array();
                for (int a = Int(0, 6); a > 0; --a) adverts.push_back(Advert());
                slots.push_back({{"slotInt", Int32()},
                                 {"advert", Chance(8) ? json() : adverts},
                                 {"lastSlotId", Int32()}});
            }
            files.push_back({{"slotInts", slots}});
        }
        return files;
    }

private:
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int oneIn) { return Int(1, oneIn) == 1; }
    std::int32_t Int32() { return static_cast<std::int32_t>(rng()); }
    // The cast comes before the shift because the generator's result type may be only 32 bits
    // wide, and shifting that by 32 is undefined.
    std::int64_t Int64() { return static_cast<std::int64_t>((std::uint64_t{rng()} << 32) | rng()); }

    // Chooses the UTF-8 length first, one to four bytes with equal chance. A single draw over the
    // whole range would give almost only four-byte characters.
    char32_t CodePoint() {
        switch (Int(0, 3)) {
            case 0:
                return static_cast<char32_t>(Int(0x00, 0x7F));
            case 1:
                return static_cast<char32_t>(Int(0x80, 0x7FF));
            case 2: {
                // The range is shortened by the 0x800 surrogates, and values from 0xD800 on are
                // moved past them: 0xD7FF stays, 0xD800 becomes 0xE000 and 0xF7FF becomes 0xFFFF.
                const int cp = Int(0x800, 0xFFFF - 0x800);
                return static_cast<char32_t>(cp >= 0xD800 ? cp + 0x800 : cp);  // no surrogates
            }
            default:
                return static_cast<char32_t>(Int(0x10000, 0x10FFFF));
        }
    }
    json Text() {
        if (Chance(6)) return nullptr;
        std::string s;
        // n counts code points, not bytes. The long strings take the text past 127 bytes in most
        // cases, where the length prefix needs a second byte; the short range includes the empty
        // string.
        for (int n = Chance(10) ? Int(100, 400) : Int(0, 12); n > 0; --n)
            Utf8::AppendCodePoint(s, CodePoint());
        return s;
    }
    json Char() {
        char32_t cp;
        // Redraws until the character fits one UTF-16 unit, because slotChar is a single char and
        // the graph builder throws on a surrogate pair.
        do cp = CodePoint();
        while (cp >= 0x10000);
        std::string s;
        Utf8::AppendCodePoint(s, cp);
        return s;
    }
    json Advert() {
        return {
            {"slotChar", Char()},          {"fileName", Text()},         {"isTextureFileCached", Chance(2)},
            {"isTextureReady", Chance(2)}, {"isInstalled", Chance(2)},   {"isSelf", Chance(2)},
            {"isActive", Chance(2)},       {"isDownloading", Chance(2)}, {"lastUpdated", Int64()},
            {"newUpdateTime", Int64()},    {"imgUrl", Text()},           {"adUrl", Text()},
            {"packageName", Text()},       {"adTextureId", Int32()}};
    }

    std::mt19937 rng;
};

TEST(NrbfRoundTrip, RandomAdvertGraphsReadBackEqual) {
    AdvertClasses classes;
    NrbfReader reader(classes.All());
    const NrbfWriter writer(kDriveGameLibrary);
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomAdverts random(seed);
        const json value = random.Files();
        JsonGraphOptions options;
        // Even seeds share equal strings and odd ones do not, so both references to earlier
        // strings and repeated strings are exercised.
        options.ShareEqualStrings = seed % 2 == 0;
        GrowableBuffer out;
        const Status written =
            writer.Write(JsonGraphBuilder(reader, options).Build(classes.FileList, value), out);
        ASSERT_TRUE(written) << "seed " << seed << ": " << written.Error();
        // Reads the whole storage rather than only the written part, so unused capacity after the
        // message is covered too.
        auto back = reader.Read(out.Storage(), classes.FileList.Name);
        ASSERT_TRUE(back) << "seed " << seed << ": " << back.Error();
        ASSERT_EQ(GraphToJson(back.Value(), back.Value().Root), value) << "seed " << seed;
    }
}

}  // namespace
