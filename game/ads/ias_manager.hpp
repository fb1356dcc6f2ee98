#pragma once
// The in-house adverts: the maker's other games, shown in the game's own
// menus. This holds the advert records, the slot look-ups and the rotation
// (which advert shows at each display offset of a slot, moved on by
// RefreshBanners) with the image step that loads each shown advert's picture
// from the file cache or the network; the download of the advert files at
// start and their merge with what the last run stored (ias_manager_data.cpp).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "game/platform/atomic_event.hpp"

namespace engine {
class Texture2D;
}

namespace game {

struct JsonSlotData;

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

    enum class Platform { Standard = 0, TV = 1 };

    // Body limits of the advert server's answers.
    static constexpr std::size_t MaxJsonBytes = 1u << 20;
    static constexpr std::size_t MaxImageBytes = 4u << 20;
    static constexpr int FramesUntilSave = 200;

    static inline IAS_Manager* Instance = nullptr;
    // Raised after each advert image step, and when a refresh must replace
    // the adverts on screen.
    static AtomicEvent<> OnIASImageDownloaded;
    static AtomicEvent<> OnForceChangeWanted;

    std::string bundleId;
    std::string appVersion;
    int internalScriptVersion = 25;
    Platform platform = Platform::Standard;
    // One advert file per entry; the index is the jsonFileId.
    std::vector<std::string> jsonUrls{ServerAddress() + "/ad/1.json"};
    std::vector<std::string> installedApps;
    bool logAdImpressions = true;
    bool logAdClicks = true;
    bool hasQuitForceSaveBeenCalled = false;
    int slotIdDecimalOffset = 97;  // the letter of the first advert, 'a'
    bool advancedLogging = false;
    std::vector<AdOffsets> maxOffsetAds{{1, 3}, {2, 0}};
    std::vector<int> blacklistedSlots;
    int framesUntilIASSave = -1;
    AdFileList advertData;
    std::vector<std::shared_ptr<engine::Texture2D>> advertTextures;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The advert server's base address (setting "ias.server") and the CA
    // file its certificate is checked against (setting "ias.caFile"; empty
    // for the system's store).
    static std::string ServerAddress();
    static std::string CaFile();

    bool IsPackageInstalled(const std::string& packageName) const;
    static std::string ConvertToSecureProtocol(std::string inputURL);
    static AdFileList DeepCopyAsJsonFileData(const AdFileList& input);
    // The stored text; empty after a reported failure.
    std::string EncodeIASData() const;
    // The decoded list, or none after a reported failure.
    static std::optional<AdFileList> DecodeIASData(const std::string& rawBase64Data);
    bool LoadIASData();
    void SaveIASData(bool forceSave);
    // One run per start: fetches every advert file, merges it with the live
    // data one entry per frame and replaces the live data at the end.
    engine::Routine DownloadIASData(bool cachedDataLoaded);
    // One entry of a downloaded advert file merged into `newAdvertData`, with
    // rotation and image state carried over from the live data by position.
    // Failed ends the download (reported); Skipped entries take no frame.
    enum class MergeResult { Merged, Skipped, Failed };
    MergeResult MergeAdvertEntry(int jsonFileId, const JsonSlotData& entry, AdFileList& newAdvertData,
                                 bool& needToRandomizeSlot, bool& needToDownload);

    bool DoesSlotFileIdExist(int jsonFileId, AdFileList* customData);
    bool DoesSlotIntExist(int jsonFileId, int wantedSlotInt, AdFileList* customData);
    int GetSlotIndex(int jsonFileId, int wantedSlotInt, AdFileList* customData);
    bool DoesSlotCharExist(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar,
                           AdFileList* customData);
    int GetAdIndex(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar, AdFileList* customData);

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

    void RefreshActiveAdSlots();
    void RefreshActiveAdSlots(int jsonFileId, AdFileList* customData);
    void RandomizeAdSlots(int jsonFileId, AdFileList* customData);

    // Moves the slot's rotation on and loads its images; on Instance.
    static void RefreshBanners(int jsonFileId, int wantedSlotInt, bool forceChangeActive,
                               AdFileList* customData);

    // What a display shows at an offset; false, none or empty without Instance.
    static bool IsAdReady(int jsonFileId, int wantedSlotInt, int offset);
    static std::shared_ptr<engine::Texture2D> GetAdTexture(int jsonFileId, int wantedSlotInt, int offset);
    static std::string GetAdURL(int jsonFileId, int wantedSlotInt, int offset);
    static std::string GetAdPackageName(int jsonFileId, int wantedSlotInt, int offset);
    static void OnImpression(const std::string& packageName, bool isBackscreen);
    static void OnClick(const std::string& packageName, bool isBackscreen);
    // "ias_impression"/"ias_click" label: bundle id cut to 27 plus the screen.
    std::string ReportLabel(bool isBackscreen) const;

private:
    void MainStart();
    void UpdateInstalledPackages();
    // Reports a failed download: to analytics, and to the log with advancedLogging.
    // To analytics as an error, and to the log.
    static void ReportError(const std::string& text);
    void DownloadFailed(const std::string& report, const std::string& logText) const;
    AdData* ShownAd(int jsonFileId, int wantedSlotInt, int offset);

    // The slot at list position wantedSlotInt - 1 of the live file, or null.
    AdSlotData* SlotAtPosition(int jsonFileId, int wantedSlotInt);
    void Log(const std::string& message) const;
};

}  // namespace game
