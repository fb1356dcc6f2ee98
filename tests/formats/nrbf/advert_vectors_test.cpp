// The advert-cache vectors: our writer must give the reference bytes and
// buffer size, and our reader must read every form back to the same values.
#include <gtest/gtest.h>

#include "advert_classes.hpp"
#include "formats/base64.hpp"
#include "formats/nrbf_reader.hpp"
#include "formats/nrbf_writer.hpp"
#include "formats/support/vector_files.hpp"
#include "json_graph.hpp"

namespace {

using namespace formats;
using namespace testing_support;

// Name is the stem of the vector's files: .json for the value and buffer size, .bin for the
// message and .buffer.b64 for the stored buffer. ShareStrings must match how the reference graph
// was made, or the ids and bytes differ.
struct AdvertCase {
    const char* Name;
    bool ShareStrings;
};

// Member order matters: reader is initialised with pointers into classes, so classes has to be
// declared before it.
class AdvertVectors : public ::testing::TestWithParam<AdvertCase> {
protected:
    AdvertClasses classes;
    NrbfReader reader{classes.All()};
    nlohmann::json meta = ReadNrbfVectorJson(std::string(GetParam().Name) + ".json");

    JsonGraphOptions Options() const {
        JsonGraphOptions options;
        options.ShareEqualStrings = GetParam().ShareStrings;
        // The edge case builds one list with an explicit capacity.
        options.Capacity = [](const std::string& pointer) -> std::optional<int> {
            // The pointer names the adverts of the third slot in the third file. Doubling from 4
            // gives 256 and then 512, never 260, so this capacity has to be given explicitly. The
            // builder asks only for lists that have items.
            if (pointer == "/2/slotInts/2/advert") return 260;
            return std::nullopt;
        };
        return options;
    }
};

// Builds the graph from the vector's JSON value, writes it and compares three things: the message
// bytes, the capacity the buffer grew to, and the whole storage including what lies after the
// message.
TEST_P(AdvertVectors, WriterProducesTheReferenceBytesAndBuffer) {
    const NrbfGraph graph = JsonGraphBuilder(reader, Options()).Build(classes.FileList, meta["value"]);
    GrowableBuffer buffer;
    const Status written = NrbfWriter(kDriveGameLibrary).Write(graph, buffer);
    ASSERT_TRUE(written) << written.Error();

    const auto expected = ReadNrbfVectorBytes(std::string(GetParam().Name) + ".bin");
    const std::vector<std::uint8_t> actual(buffer.Written().begin(), buffer.Written().end());
    ASSERT_EQ(actual.size(), expected.size());
    // Comparing byte by byte reports the offset of the first difference instead of dumping two
    // vectors. The size assertion above keeps both indexes in range.
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "first difference at byte " << i;
    }
    EXPECT_EQ(buffer.Capacity(), meta["buffer_capacity"].get<std::size_t>());
    EXPECT_EQ(Base64::Encode(buffer.Storage()),
              ReadNrbfVectorText(std::string(GetParam().Name) + ".buffer.b64"));
}

// Both forms must give the same JSON, which shows that the bytes after the end record do not
// disturb the reader.
TEST_P(AdvertVectors, ReaderReadsTheMessageAndTheStoredBuffer) {
    const auto bin = ReadNrbfVectorBytes(std::string(GetParam().Name) + ".bin");
    auto fromBin = reader.Read(bin, classes.FileList.Name);
    ASSERT_TRUE(fromBin) << fromBin.Error();
    EXPECT_EQ(GraphToJson(fromBin.Value(), fromBin.Value().Root), meta["value"]);

    // The stored form: the whole buffer, zero padding after the end record.
    auto buffer = Base64::Decode(ReadNrbfVectorText(std::string(GetParam().Name) + ".buffer.b64"));
    ASSERT_TRUE(buffer) << buffer.Error();
    auto fromBuffer = reader.Read(buffer.Value(), classes.FileList.Name);
    ASSERT_TRUE(fromBuffer) << fromBuffer.Error();
    EXPECT_EQ(GraphToJson(fromBuffer.Value(), fromBuffer.Value().Root), meta["value"]);
}

// The vector names also become the test name suffixes, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Nrbf, AdvertVectors,
                         ::testing::Values(AdvertCase{"ads_empty", false}, AdvertCase{"ads_sample", false},
                                           AdvertCase{"ads_two_files", true},
                                           AdvertCase{"ads_two_files_distinct", false},
                                           AdvertCase{"ads_edge", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// GraphToJson writes a shared node out in full wherever it is referenced, so its output cannot
// show whether identity survived. This test therefore looks at the graph nodes themselves.
TEST(AdvertVectorsShape, SharedStringsAndArraysKeepTheirIdentityWhenRead) {
    AdvertClasses classes;
    NrbfReader reader(classes.All());
    auto shared = reader.Read(ReadNrbfVectorBytes("ads_two_files.bin"), classes.FileList.Name);
    auto distinct = reader.Read(ReadNrbfVectorBytes("ads_two_files_distinct.bin"), classes.FileList.Name);
    ASSERT_TRUE(shared && distinct);
    const auto countStrings = [](const NrbfGraph& g) {
        std::size_t n = 0;
        for (std::uint32_t i = 0; i < g.Size(); ++i) n += std::holds_alternative<NrbfString>(g.Node({i}));
        return n;
    };
    // With equal strings shared the message holds 8 string nodes, without sharing 16. A reader
    // that merged equal strings would fail the second check, and one that copied shared strings
    // would fail the first.
    EXPECT_EQ(countStrings(shared.Value()), 8u);
    EXPECT_EQ(countStrings(distinct.Value()), 16u);

    // ads_edge: the two files with empty slot lists point at one empty array.
    auto edge = reader.Read(ReadNrbfVectorBytes("ads_edge.bin"), classes.FileList.Name);
    ASSERT_TRUE(edge) << edge.Error();
    const NrbfGraph& g = edge.Value();
    // Member 0 of a list object is its backing array, so the path runs from the root list to its
    // array, then to a file, its slot list and that list's array.
    const NrbfArray* files = g.ArrayAt(g.ObjectAt(g.Root)->Members[0]);
    ASSERT_NE(files, nullptr);
    const NrbfObject* list0 = g.ObjectAt(g.ObjectAt(files->Items[0])->Members[0]);
    const NrbfObject* list1 = g.ObjectAt(g.ObjectAt(files->Items[1])->Members[0]);
    ASSERT_TRUE(list0 && list1);
    // The lists must stay two separate objects while their first members refer to the same array
    // node.
    EXPECT_NE(list0, list1);
    EXPECT_EQ(std::get<NrbfRef>(list0->Members[0]), std::get<NrbfRef>(list1->Members[0]));
}

}  // namespace
