/*
 * Turns the advert list into Base64 text and back, by way of a .NET binary object graph. Encode
 * walks files, slots and adverts through nested GraphBuilder lists, hands the finished graph to
 * the writer and encodes the bytes. Decode runs the other way: Base64, then the shared reader,
 * then plain structs filled from the graph. Both directions use the one set of class descriptions
 * in AdvertClasses and address members by position, so the member order there, in Encode and in
 * Decode must change together.
 */
#include "game/ads/ias_data_codec.hpp"

#include <algorithm>
#include <map>

#include "formats/base64.hpp"
#include "formats/growable_buffer.hpp"
#include "formats/nrbf_reader.hpp"
#include "formats/nrbf_writer.hpp"
#include "game/core/save_record_serializer.hpp"

namespace game {
namespace {

using formats::NrbfClass;
using formats::NrbfGraph;
using formats::NrbfMemberType;
using formats::NrbfObject;
using formats::NrbfPrimitive;
using formats::NrbfRef;
using formats::NrbfValue;
using Ad = IAS_Manager::AdData;
using Slot = IAS_Manager::AdSlotData;
using File = IAS_Manager::AdJsonFileData;

// Describes the six classes of the stored graph: three records and the list type of each. The
// position of a name in MemberNames is the index Decode reads, so lastUpdated, ninth in the list,
// is member 8. MemberTypes runs parallel to it and needs one entry per name.
struct AdvertClasses {
    NrbfClass AdData, AdDataList, AdSlotData, AdSlotList, AdJsonFileData, FileList;

    AdvertClasses() {
        const std::string library = SaveRecordSerializer::LibraryName;
        const auto boolean = NrbfMemberType::Of(NrbfPrimitive::Boolean);
        const auto int32 = NrbfMemberType::Of(NrbfPrimitive::Int32);
        const auto int64 = NrbfMemberType::Of(NrbfPrimitive::Int64);
        const auto string = NrbfMemberType::String();
        AdData.Name = "AdData";
        AdData.MemberNames = {
            "slotChar", "fileName", "isTextureFileCached", "isTextureReady", "isInstalled",
            "isSelf",   "isActive", "isDownloading",       "lastUpdated",    "newUpdateTime",
            "imgUrl",   "adUrl",    "packageName",         "adTextureId"};
        AdData.MemberTypes = {NrbfMemberType::Of(NrbfPrimitive::Char),
                              string,
                              boolean,
                              boolean,
                              boolean,
                              boolean,
                              boolean,
                              boolean,
                              int64,
                              int64,
                              string,
                              string,
                              string,
                              int32};
        AdDataList = NrbfClass::GenericList("AdData", library);
        AdSlotData.Name = "AdSlotData";
        AdSlotData.MemberNames = {"slotInt", "advert", "lastSlotId"};
        // The member type is taken from the list's name, so AdDataList has to be built before this
        // line; AdSlotList and AdJsonFileData depend on each other in the same way.
        AdSlotData.MemberTypes = {int32, NrbfMemberType::SystemClass(AdDataList.Name), int32};
        AdSlotList = NrbfClass::GenericList("AdSlotData", library);
        AdJsonFileData.Name = "AdJsonFileData";
        AdJsonFileData.MemberNames = {"slotInts"};
        AdJsonFileData.MemberTypes = {NrbfMemberType::SystemClass(AdSlotList.Name)};
        FileList = NrbfClass::GenericList("AdJsonFileData", library);
    }
};

const AdvertClasses& Classes() {
    static const AdvertClasses classes;
    return classes;
}

const formats::NrbfReader& Reader() {
    const AdvertClasses& c = Classes();
    // The reader is given pointers, not copies. They stay valid because the classes are a function
    // static that is built before the reader and therefore destroyed after it.
    static const formats::NrbfReader reader(
        {&c.AdData, &c.AdDataList, &c.AdSlotData, &c.AdSlotList, &c.AdJsonFileData, &c.FileList});
    return reader;
}

// Lists as .NET's Add fills them: capacity 4, 8, 16 ..., one shared empty
// array per element type for lists never added to.
class GraphBuilder {
public:
    NrbfGraph graph;

    NrbfValue Text(const std::string& text) {
        if (text.empty()) return std::monostate{};  // absent texts are null
        return graph.AddString(text);
    }

    // Adds one list to the graph and returns the reference to it. The item callback runs for the
    // elements before their array is added, because the array is made of the references it
    // returns; nested lists therefore enter the graph ahead of the list that holds them.
    template <typename T, typename Item>
    NrbfValue List(const NrbfClass& listClass, const std::string& element, const std::vector<T>& items,
                   Item&& item) {
        const int count = static_cast<int>(items.size());
        NrbfRef array;
        // The map is keyed by element type name, so two slots without adverts share one empty
        // array, while an empty slot list gets another.
        if (count == 0) {
            auto found = emptyArrays.find(element);
            array = found != emptyArrays.end() ? found->second
                                               : (emptyArrays[element] = graph.AddArray(element, {}));
        } else {
            // Doubling from 4 gives 4 places for 3 items and 8 for 5. The unused places keep the
            // default value, the null that also stands for absent texts.
            int capacity = 4;
            while (capacity < count) capacity *= 2;
            std::vector<NrbfValue> values(static_cast<std::size_t>(capacity));
            for (int i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = item(items[i]);
            array = graph.AddArray(element, std::move(values));
        }
        // Besides the array, a .NET list stores its size and a version that goes up by one with
        // each Add, so a list filled only by Add has the count in both.
        return graph.AddObject(listClass, {array, count, count});
    }

private:
    std::map<std::string, NrbfRef> emptyArrays;
};

// Needs the exact stored type: std::get throws on another alternative and at() throws on a missing
// index. Decode may call it only on objects the reader has checked.
template <typename T>
T Get(const NrbfObject& object, std::size_t index) {
    return std::get<T>(object.Members.at(index));
}

// The counterpart of GraphBuilder::Text: a null becomes an empty string again, so empty texts
// survive the round trip.
std::string TextAt(const NrbfGraph& g, const NrbfValue& value) {
    const std::string* s = g.StringAt(value);
    return s ? *s : std::string();
}

// The first _size items of a list object; a null list is empty.
std::vector<const NrbfObject*> Items(const NrbfGraph& g, const NrbfValue& listValue) {
    std::vector<const NrbfObject*> out;
    const NrbfObject* list = g.ObjectAt(listValue);
    if (!list) return out;
    const formats::NrbfArray* array = g.ArrayAt(list->Members.at(0));
    const int size = Get<std::int32_t>(*list, 1);
    if (!array || size < 0) return out;
    // The stored size cuts off the spare capacity, and the array length caps a size that is too
    // large: size 5 over 8 places reads 5, size 9 over 8 reads 8. Null elements are left out, so
    // the result can be shorter still.
    const std::size_t n = std::min(static_cast<std::size_t>(size), array->Items.size());
    for (std::size_t i = 0; i < n; ++i)
        if (const NrbfObject* item = g.ObjectAt(array->Items[i])) out.push_back(item);
    return out;
}

}  // namespace

formats::Result<std::string> IAS_DataCodec::Encode(const IAS_Manager::AdFileList& data) {
    const AdvertClasses& c = Classes();
    GraphBuilder b;
    b.graph.Root = std::get<NrbfRef>(b.List(c.FileList, "AdJsonFileData", data, [&](const File& file) {
        return b.graph.AddObject(
            c.AdJsonFileData, {b.List(c.AdSlotList, "AdSlotData", file.slotInts, [&](const Slot& slot) {
                return b.graph.AddObject(
                    c.AdSlotData,
                    {slot.slotInt,
                     b.List(c.AdDataList, "AdData", slot.advert,
                            [&](const Ad& ad) {
                                // The values follow AdData.MemberNames one for one. A braced list
                                // is evaluated left to right, so the texts join the graph in a
                                // fixed order: fileName, imgUrl, adUrl, packageName.
                                return b.graph.AddObject(
                                    c.AdData,
                                    {ad.slotChar, b.Text(ad.fileName), ad.isTextureFileCached,
                                     ad.isTextureReady, ad.isInstalled, ad.isSelf, ad.isActive,
                                     ad.isDownloading, ad.lastUpdated, ad.newUpdateTime, b.Text(ad.imgUrl),
                                     b.Text(ad.adUrl), b.Text(ad.packageName), ad.adTextureId});
                            }),
                     slot.lastSlotId});
            })});
    }));
    formats::GrowableBuffer buffer;
    const formats::Status written =
        formats::NrbfWriter(SaveRecordSerializer::LibraryName).Write(b.graph, buffer);
    if (!written) return formats::Result<std::string>::Fail(written.Error());
    return formats::Result<std::string>::Ok(formats::Base64::Encode(buffer.Storage()));
}

formats::Result<IAS_Manager::AdFileList> IAS_DataCodec::Decode(std::string_view base64, DecodeError* error) {
    using R = formats::Result<IAS_Manager::AdFileList>;
    // Puts the message in the result and, if the caller passed one, in the error struct. The flag
    // tells the two stages apart; DecodeIASData chooses its report prefix by it.
    const auto fail = [&](bool isBase64, const std::string& message) {
        if (error) *error = {isBase64, message};
        return R::Fail(message);
    };
    auto bytes = formats::Base64::Decode(base64);
    if (!bytes) return fail(true, bytes.Error());
    auto read = Reader().Read(bytes.Value(), Classes().FileList.Name);
    if (!read) return fail(false, read.Error());
    // The reader has checked every member against its class, so the gets hold.
    const NrbfGraph& g = read.Value();
    IAS_Manager::AdFileList files;
    for (const NrbfObject* fileObject : Items(g, g.Root)) {
        File file;
        for (const NrbfObject* slotObject : Items(g, fileObject->Members.at(0))) {
            Slot slot;
            slot.slotInt = Get<std::int32_t>(*slotObject, 0);
            slot.lastSlotId = Get<std::int32_t>(*slotObject, 2);
            for (const NrbfObject* a : Items(g, slotObject->Members.at(1))) {
                Ad ad;
                ad.slotChar = Get<char16_t>(*a, 0);
                ad.fileName = TextAt(g, a->Members.at(1));
                ad.isTextureFileCached = Get<bool>(*a, 2);
                ad.isTextureReady = Get<bool>(*a, 3);
                ad.isInstalled = Get<bool>(*a, 4);
                ad.isSelf = Get<bool>(*a, 5);
                ad.isActive = Get<bool>(*a, 6);
                ad.isDownloading = Get<bool>(*a, 7);
                ad.lastUpdated = Get<std::int64_t>(*a, 8);
                ad.newUpdateTime = Get<std::int64_t>(*a, 9);
                ad.imgUrl = TextAt(g, a->Members.at(10));
                ad.adUrl = TextAt(g, a->Members.at(11));
                ad.packageName = TextAt(g, a->Members.at(12));
                ad.adTextureId = Get<std::int32_t>(*a, 13);
                slot.advert.push_back(std::move(ad));
            }
            file.slotInts.push_back(std::move(slot));
        }
        files.push_back(std::move(file));
    }
    return R::Ok(std::move(files));
}

}  // namespace game
