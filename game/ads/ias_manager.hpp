#pragma once
// The in-house adverts: the maker's other games, shown in the game's own
// menus. This holds the advert records, the slot look-ups and the rotation
// (which advert shows at each display offset of a slot, moved on by
// RefreshBanners) with the image step that loads each shown advert's picture
// from the file cache or the network. Downloading and storing the advert
// files themselves is not here yet: until then the live data is what a
// caller puts in advertData.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "game/platform/atomic_event.hpp"

namespace engine {
class Texture2D;
}

namespace game {

class IAS_Manager : public engine::Component {
public:
    struct AdData {
        char16_t slotChar = 0;
        std::string fileName;  // slot id and the image's extension, "1a.png"
        bool isTextureFileCached = false;
        bool isTextureReady = false;
        bool isInstalled = false;
        bool isSelf = false;
        bool isActive = false;
        bool isDownloading = false;
        std::int64_t lastUpdated = 0;
        std::int64_t newUpdateTime = 0;
        std::string imgUrl;
        std::string adUrl;
        std::string packageName;
        int adTextureId = -1;
    };
    struct AdSlotData {
        int slotInt = 0;
        std::vector<AdData> advert;
        int lastSlotId = 0;  // rotation position
    };
    struct AdJsonFileData {
        std::vector<AdSlotData> slotInts;
    };
    struct AdOffsets {
        int slotid = 0;
        int maxPreloadedAdOffset = 0;
    };
    using AdFileList = std::vector<AdJsonFileData>;

    static inline IAS_Manager* Instance = nullptr;
    // Raised after each advert image step, and when a refresh must replace
    // the adverts on screen.
    static AtomicEvent<> OnIASImageDownloaded;
    static AtomicEvent<> OnForceChangeWanted;

    int slotIdDecimalOffset = 97;  // the letter of the first advert, 'a'
    bool advancedLogging = false;
    std::vector<AdOffsets> maxOffsetAds{{1, 3}, {2, 0}};
    std::vector<int> blacklistedSlots;
    int framesUntilIASSave = -1;
    AdFileList advertData;
    std::vector<std::shared_ptr<engine::Texture2D>> advertTextures;

    void Awake() override;
    void OnDestroy() override;

    // Look-ups on `customData`, or the live data when it is null.
    AdSlotData* GetAdSlotData(int jsonFileId, int wantedSlotInt, AdFileList* customData);
    AdData* GetAdDataByChar(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar,
                            AdFileList* customData);

    // The letter of the advert shown at display offset `offset`; 0 for none.
    char16_t GetSlotChar(int jsonFileId, int wantedSlotInt, int offset, AdFileList* customData);
    void IncSlotChar(int jsonFileId, int wantedSlotInt, AdFileList* customData);
    int GetUniqueUsableAdCount(int jsonFileId, int wantedSlotInt);
    int GetMaxAdOffset(int wantedSlotId) const;
    // Makes the images of offsets 0 ... GetMaxAdOffset ready.
    engine::Routine DownloadAdTexture(int jsonFileId, int wantedSlotInt);

    // Moves the slot's rotation on and loads its images; on Instance.
    static void RefreshBanners(int jsonFileId, int wantedSlotInt, bool forceChangeActive,
                               AdFileList* customData);

private:
    // The slot at list position wantedSlotInt - 1 of the live file, or null.
    AdSlotData* SlotAtPosition(int jsonFileId, int wantedSlotInt);
    void Log(const std::string& message) const;
};

}  // namespace game
