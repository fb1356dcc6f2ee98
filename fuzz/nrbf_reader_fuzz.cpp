// The MS-NRBF reader on arbitrary bytes, with the advert-cache classes (lists,
// arrays, strings, chars, shared objects) and the two save records. Whatever
// it accepts must write back, and writing what it reads again must give the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/nrbf_reader.hpp"
#include "formats/nrbf_writer.hpp"
#include "fuzz/quiet_log.hpp"
#include "game/core/save_record_serializer.hpp"
#include "tests/formats/nrbf/advert_classes.hpp"

namespace {

const testing_support::AdvertClasses& Classes() {
    static const testing_support::AdvertClasses classes;
    return classes;
}

std::vector<std::uint8_t> WriteBack(const formats::NrbfGraph& graph) {
    formats::GrowableBuffer out;
    if (!formats::NrbfWriter(testing_support::kDriveGameLibrary).Write(graph, out)) std::abort();
    return {out.Written().begin(), out.Written().end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    const std::span<const std::uint8_t> bytes(data, size);
    static const formats::NrbfReader reader(Classes().All());

    auto first = reader.Read(bytes, Classes().FileList.Name);
    if (first) {
        const auto written = WriteBack(first.Value());
        auto second = reader.Read(written, Classes().FileList.Name);
        if (!second) std::abort();
        if (WriteBack(second.Value()) != written) std::abort();
    }
    (void)game::SaveRecordSerializer::Deserialize<game::SettingsStore>(bytes);
    (void)game::SaveRecordSerializer::Deserialize<game::AnalyticsStore>(bytes);
    return 0;
}
