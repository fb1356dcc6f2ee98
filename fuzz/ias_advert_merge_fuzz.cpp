// A downloaded advert file on arbitrary text, merged entry by entry over a
// small live list as the download does. Whatever the server sends: no cache
// file name can leave the data folder, the rotation walks end, and the merged
// list stores and reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/scene.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/settings.hpp"
#include "fuzz/quiet_log.hpp"
#include "game/ads/ias_advert_file.hpp"
#include "game/ads/ias_data_codec.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/platform/firebase_manager.hpp"

namespace {

using game::IAS_Manager;

// Slot 1 with three adverts and a rotation position, slot 2 with one.
IAS_Manager::AdFileList LiveData() {
    IAS_Manager::AdSlotData one{1, {}, 2};
    for (char letter : {'a', 'b', 'c'}) {
        IAS_Manager::AdData ad;
        ad.slotChar = static_cast<char16_t>(letter);
        ad.fileName = std::string("1") + letter + ".png";
        ad.packageName = std::string("com.maker.") + letter;
        ad.isActive = true;
        ad.newUpdateTime = 100;
        ad.isTextureFileCached = true;
        one.advert.push_back(ad);
    }
    // Slot 2 starts as a copy of slot 1's first advert, so both slots hold the package com.maker.a
    // under different file names.
    IAS_Manager::AdSlotData two{2, {one.advert[0]}, 0};
    two.advert[0].fileName = "2a.jpg";
    return {IAS_Manager::AdJsonFileData{{one, two}}};
}

// Accepts digits, one lowercase letter and optionally a dot with one to five ASCII letters. "1a"
// and "12b.png" fit the pattern; "1a." and "1a/x.png" do not, so no path separator gets through.
bool SafeCacheName(const std::string& name) {
    if (name.empty() || !engine::FileStore::IsValidName("IAS_" + name)) return false;
    std::size_t i = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    // Refuses a name without leading digits, and one such as "12" that ends before its letter.
    if (i == 0 || i >= name.size() || name[i] < 'a' || name[i] > 'z') return false;
    const std::string_view rest = std::string_view(name).substr(i + 1);
    if (rest.empty()) return true;
    if (rest[0] != '.' || rest.size() < 2 || rest.size() > 6) return false;
    for (char c : rest.substr(1))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// The scene is built on the first call and kept for the whole process, so the manager's state
// carries over from one input to the next.
IAS_Manager& Manager() {
    static engine::Scene* scene = [] {
        engine::Settings::Set("ias.server", "");  // no requests from this process
        auto* s = new engine::Scene("Fuzz");
        s->CreateGameObject("IAS")->AddComponent<IAS_Manager>();
        s->Awaken();
        return s;
    }();
    (void)scene;
    return *IAS_Manager::Instance;
}

void Merge(std::string_view text) {
    IAS_Manager& ias = Manager();
    // Parsing can fail, or succeed with an empty value; neither leaves entries to merge.
    const auto parsed = game::IAS_AdvertFile::Parse(text);
    if (!parsed || !parsed.Value()) return;

    // Resets what an earlier input may have changed, so that a failing input also fails when run
    // alone.
    ias.advertData = LiveData();
    // The live packages cover three cases: b is installed, a is the app's own id and c is neither.
    ias.installedApps = {"com.maker.b"};
    ias.bundleId = "com.maker.a";
    IAS_Manager::AdFileList merged;
    bool randomize = false;
    for (const game::JsonSlotData& entry : parsed.Value()->slots) {
        bool download = false;
        // All entries go into the same merged list, so one failure abandons the whole input and
        // the partial list is never checked or stored.
        if (ias.MergeAdvertEntry(0, entry, merged, randomize, download) == IAS_Manager::MergeResult::Failed)
            return;
    }
    for (const auto& file : merged)
        for (const auto& slot : file.slotInts)
            for (const auto& ad : slot.advert)
                if (!ad.fileName.empty() && !SafeCacheName(ad.fileName)) std::abort();

    if (randomize) ias.RandomizeAdSlots(0, &merged);
    ias.advertData = IAS_Manager::DeepCopyAsJsonFileData(merged);
    // The guard keeps index 0 from being read in an empty list. The conditional yields a new
    // vector, so the loop walks a copy of the slots and stays valid whatever the calls below do to
    // the live ones.
    for (const auto& slot :
         ias.advertData.empty() ? std::vector<IAS_Manager::AdSlotData>{} : ias.advertData[0].slotInts) {
        // Offsets 0 to 3 go one past the end of a slot with three adverts, such as live slot 1.
        for (int offset = 0; offset < 4; ++offset) (void)ias.GetSlotChar(0, slot.slotInt, offset, nullptr);
        (void)ias.GetUniqueUsableAdCount(0, slot.slotInt);
        ias.IncSlotChar(0, slot.slotInt, nullptr);
    }
    // Encoding comes after the rotation calls, so the round trip covers the positions they leave
    // behind. Comparing the two encoded texts avoids a field-by-field comparison of the lists.
    const std::string stored = ias.EncodeIASData();
    if (stored.empty()) std::abort();
    auto back = IAS_Manager::DecodeIASData(stored);
    if (!back) std::abort();
    ias.advertData = std::move(*back);
    if (ias.EncodeIASData() != stored) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    Merge(std::string_view(reinterpret_cast<const char*>(data), size));
    // Done here rather than in Merge, which has several early returns that would skip it.
    game::FirebaseManager::functionQueue.clear();  // reports wait for an SDK that never starts here
    return 0;
}
