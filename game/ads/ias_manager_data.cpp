// The advert files: the start-up sequence, the installed maker games, the
// download and merge of the server's files, and the stored copy.
#include <algorithm>
#include <cctype>
#include <random>

#include "engine/core/debug.hpp"
#include "engine/core/main_thread_dispatcher.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "game/ads/ias_advert_file.hpp"
#include "game/ads/ias_data_codec.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/ads/ias_web_request.hpp"
#include "game/platform/firebase_analytics_manager.hpp"
#include "game/platform/jar_loader.hpp"

namespace game {

using namespace engine;

namespace {

// PlayerPrefs key of the Base64 text that SaveIASData writes and LoadIASData reads.
constexpr const char* DataKey = "IASAdvertData";
constexpr const char* GamesLoggedKey = "IASTotalGamesLogged";

// For a text of nothing but spaces the forward search stops at the end and the backward one at the
// start, so begin is not below end and the result is empty.
std::string Trim(const std::string& s) {
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(s.begin(), s.end(), space);
    auto end = std::find_if_not(s.rbegin(), s.rend(), space).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Empty pieces are dropped: "a,,b" gives a and b. After the last piece comma equals the size, so
// start passes it and the loop ends.
std::vector<std::string> SplitNonEmpty(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t comma = std::min(s.find(',', start), s.size());
        if (comma > start) out.push_back(s.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// Entries of one prefix's list: trimmed, last character (the final comma) dropped.
int CountPackages(const std::string& list) {
    std::string t = Trim(list);
    if (t.empty()) return 0;
    // Relies on the list ending in a comma: "x.a,x.b," becomes "x.a,x.b" and counts 2.
    t.pop_back();
    return static_cast<int>(SplitNonEmpty(t).size());
}

}  // namespace

// Callers append paths such as "/ad/1.json", so trailing slashes are cut to avoid a double one.
// The default jsonUrls entry is built from this when the manager is constructed; a setting changed
// later does not reach it.
std::string IAS_Manager::ServerAddress() {
    std::string base = Settings::GetString("ias.server", "https://127.0.0.1:8443");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string IAS_Manager::CaFile() {
    return Settings::GetString("ias.caFile");
}

void IAS_Manager::ReportError(const std::string& text) {
    FirebaseAnalyticsManager::LogError(text);
    Debug::LogError(text);
}

void IAS_Manager::Start() {
    Debug::Log("IAS Init [" + std::to_string(internalScriptVersion) + "] " + bundleId + " (" + appVersion +
               ") - ImpLog[" + (logAdImpressions ? "PASS" : "FAIL") + "] ClkLog[" +
               (logAdClicks ? "PASS" : "FAIL") + "]");
    IAS_Manager* self = this;
    // The task may run after the manager has gone. Only the pointer value is compared first, and
    // OnDestroy clears Instance, so a destroyed manager is not entered.
    MainThreadDispatcher::Enqueue([self] {
        if (Instance == self) self->MainStart();
    });
}

// The order matters: the merge reads installedApps to set isInstalled, and it takes rotation and
// image state from the loaded copy. Cached adverts are refreshed straight away, so they can show
// while the download is still under way or if it fails.
void IAS_Manager::MainStart() {
    UpdateInstalledPackages();
    Log("Start after updating installed packages!");
    const bool cachedDataLoaded = LoadIASData();
    Log("Start after loading IAS data");
    StartCoroutine(DownloadIASData(cachedDataLoaded));
    Log("Start after downloading IAS data");
    if (cachedDataLoaded) RefreshActiveAdSlots();
    Log("Start end of function");
}

void IAS_Manager::UpdateInstalledPackages() {
    Log("IAS Updating Installed Packages");
    installedApps.clear();
    const std::string a = JarLoader::GetPackageList("com.zelkin.");
    const std::string b = JarLoader::GetPackageList("com.fennickgames.");
    // The two lists can simply be joined because the first ends in a comma of its own; the final
    // comma of the whole is dropped below.
    std::string joined = (a.size() > 2 ? a : std::string()) + b;
    int countA = 0, countB = 0;
    if (joined.empty()) {
        Log("Filtered package list was empty!");
    } else {
        joined = Trim(joined);
        if (!joined.empty()) joined.pop_back();
        countA = CountPackages(a);
        countB = CountPackages(b);
        const std::vector<std::string> entries = SplitNonEmpty(joined);
        if (entries.empty()) Log("No other installed packages found matching filter!");
        // Stored in lower case because IsPackageInstalled lowers the name it is asked about before
        // comparing.
        for (const std::string& entry : entries) installedApps.push_back(Lower(Trim(entry)));
    }
    // The counts are sent once per installation's stored preferences; the key then keeps later
    // starts from sending them again.
    if (!PlayerPrefs::HasKey(GamesLoggedKey)) {
        FirebaseAnalyticsManager::SetUserProperty("zelkin_games_installed", std::to_string(countA));
        FirebaseAnalyticsManager::SetUserProperty("fennick_games_installed", std::to_string(countB));
        PlayerPrefs::SetInt(GamesLoggedKey, 1);
    }
    Log("Finished checking installed apps");
}

// The test is whether an installed name occurs anywhere inside packageName, not whether the two
// are equal.
bool IAS_Manager::IsPackageInstalled(const std::string& packageName) const {
    const std::string lower = Lower(packageName);
    for (const std::string& app : installedApps)
        if (lower.find(app) != std::string::npos) return true;
    return false;
}

std::string IAS_Manager::ConvertToSecureProtocol(std::string inputURL) {
    for (std::size_t at = inputURL.find("http://"); at != std::string::npos;
         at = inputURL.find("http://", at))
        inputURL.replace(at, 7, "https://");
    return inputURL;
}

IAS_Manager::AdFileList IAS_Manager::DeepCopyAsJsonFileData(const AdFileList& input) {
    AdFileList copy = input;
    for (AdJsonFileData& file : copy)
        for (AdSlotData& slot : file.slotInts)
            for (AdData& ad : slot.advert) {
                ad.imgUrl = ConvertToSecureProtocol(ad.imgUrl);
                ad.adUrl = ConvertToSecureProtocol(ad.adUrl);
            }
    return copy;
}

// Works on a copy, so the running game keeps its image state. Rotation, newUpdateTime and
// isTextureFileCached are stored, which lets the next start continue the rotation and recognise
// images that are still current.
std::string IAS_Manager::EncodeIASData() const {
    AdFileList copy = DeepCopyAsJsonFileData(advertData);
    for (AdJsonFileData& file : copy)
        for (AdSlotData& slot : file.slotInts)
            for (AdData& ad : slot.advert) {
                // The id is an index into this run's advertTextures and would point at nothing, or
                // at another picture, in the next run.
                ad.adTextureId = -1;
                ad.isTextureReady = false;
                ad.isDownloading = false;
                ad.lastUpdated = 0;
            }
    auto encoded = IAS_DataCodec::Encode(copy);
    if (!encoded) {
        ReportError("IAS encode fail - " + encoded.Error());
        return {};
    }
    return encoded.Value();
}

std::optional<IAS_Manager::AdFileList> IAS_Manager::DecodeIASData(const std::string& rawBase64Data) {
    IAS_DataCodec::DecodeError error;
    auto decoded = IAS_DataCodec::Decode(rawBase64Data, &error);
    if (!decoded) {
        ReportError((error.base64 ? "IAS data corrupt - " : "IAS decode fail - ") + error.message);
        return std::nullopt;
    }
    return std::move(decoded.Value());
}

// Returns true only when advertData now holds the stored list. On false, DownloadIASData marks
// each file for an image refresh, since MainStart then skips its own.
bool IAS_Manager::LoadIASData() {
    const std::string text = PlayerPrefs::GetString(DataKey, "");
    if (text.empty()) return false;
    std::optional<AdFileList> decoded = DecodeIASData(text);
    if (!decoded) {
        // Reported; the broken copy goes so the download starts afresh.
        PlayerPrefs::DeleteKey(DataKey);
        return false;
    }
    advertData = std::move(*decoded);
    return true;
}

// Without force this only starts the countdown that Update runs. Another call restarts it at 200
// frames, so a burst of changes ends in one write.
void IAS_Manager::SaveIASData(bool forceSave) {
    if (!forceSave) {
        framesUntilIASSave = FramesUntilSave;
        return;
    }
    framesUntilIASSave = -1;
    const std::string text = EncodeIASData();
    // An empty text means encoding failed, and the copy stored earlier is then kept.
    if (!text.empty()) PlayerPrefs::SetString(DataKey, text);
}

void IAS_Manager::Update() {
    // The count falls only while above 0, so -1 means no save is due. Set to 200, it reaches 0 on
    // the 200th Update, and the forced save puts it back to -1.
    if (framesUntilIASSave > 0 && --framesUntilIASSave == 0) SaveIASData(true);
}

void IAS_Manager::OnApplicationPause(bool paused) {
    if (!paused) {
        hasQuitForceSaveBeenCalled = false;
        return;
    }
    // A pause followed by a quit saves once, as OnApplicationQuit takes this same path. Resuming
    // clears the flag, so the next pause saves again.
    if (!hasQuitForceSaveBeenCalled) {
        SaveIASData(true);
        hasQuitForceSaveBeenCalled = true;
    }
}

void IAS_Manager::OnApplicationQuit() {
    OnApplicationPause(true);
}

void IAS_Manager::DownloadFailed(const std::string& report, const std::string& logText) const {
    FirebaseAnalyticsManager::LogError(report);
    if (advancedLogging)
        Debug::LogError(logText);
    else
        Debug::LogWarning(report);
}

// Finds or creates the slot and the advert named by the entry's slotid, then fills the advert from
// the entry and the live data. A repeated slotid lands on the same advert, where the later
// complete entry overwrites the earlier. Both flags are only ever set to true here; clearing them
// is the caller's task.
IAS_Manager::MergeResult IAS_Manager::MergeAdvertEntry(int jsonFileId, const JsonSlotData& entry,
                                                       AdFileList& newAdvertData, bool& needToRandomizeSlot,
                                                       bool& needToDownload) {
    const auto file = static_cast<std::size_t>(jsonFileId);
    if (newAdvertData.size() <= file) newAdvertData.resize(file + 1);
    if (!entry.slotid) {
        Log("Missing slot parameter! slotid");
        return MergeResult::Skipped;
    }
    const std::string& slotid = *entry.slotid;
    const std::optional<int> number = IAS_AdvertFile::SlotNumber(slotid);
    if (!number) {
        DownloadFailed("IAS failed to parse slot int from '" + slotid + "'",
                       "Failed to parse slot int from '" + slotid + "'");
        return MergeResult::Failed;
    }
    const std::optional<char> letter = IAS_AdvertFile::SlotLetter(slotid);
    if (!letter) {
        DownloadFailed("IAS failed to parse slot char from '" + slotid + "'",
                       "Failed to parse slot char from '" + slotid + "'");
        return MergeResult::Failed;
    }
    const char16_t slotChar = static_cast<char16_t>(*letter);
    if (!DoesSlotIntExist(jsonFileId, *number, &newAdvertData))
        newAdvertData[file].slotInts.push_back(AdSlotData{*number, {}, 0});
    const int slotIndex = GetSlotIndex(jsonFileId, *number, &newAdvertData);
    if (slotIndex < 0) {
        DownloadFailed("IAS failed to get slotDataIndex", "Failed to get slotDataIndex!");
        return MergeResult::Failed;
    }
    // Taken only after the push above, which may move the slots in memory and would leave an
    // earlier reference dangling.
    AdSlotData& slot = newAdvertData[file].slotInts[static_cast<std::size_t>(slotIndex)];
    if (!DoesSlotCharExist(jsonFileId, *number, slotChar, &newAdvertData)) {
        AdData fresh;
        fresh.slotChar = slotChar;
        slot.advert.push_back(fresh);
    }
    // Rotation and image state carry over by list position.
    const AdSlotData* liveSlot = nullptr;
    if (file < advertData.size() && static_cast<std::size_t>(slotIndex) < advertData[file].slotInts.size())
        liveSlot = &advertData[file].slotInts[static_cast<std::size_t>(slotIndex)];
    if (!liveSlot)
        needToRandomizeSlot = true;
    else
        slot.lastSlotId = liveSlot->lastSlotId;
    const int adIndex = GetAdIndex(jsonFileId, *number, slotChar, &newAdvertData);
    if (adIndex < 0) {
        DownloadFailed(
            "IAS failed to get slotAdIndex, could not find " + std::to_string(*number) + ", " + *letter,
            "Failed to get slotAdIndex! Could not find " + std::to_string(*number) + ", " + *letter);
        return MergeResult::Failed;
    }
    // The slot and advert have been created by now. A new advert left like this keeps isActive
    // false, so GetSlotChar passes over it.
    if (!entry.adurl || !entry.imgurl) {
        Log(std::string("Missing slot parameter! ") + (entry.adurl ? "imgurl" : "adurl"));
        return MergeResult::Skipped;
    }
    AdData& ad = slot.advert[static_cast<std::size_t>(adIndex)];
    ad.packageName = IAS_AdvertFile::PackageName(*entry.adurl);
    // Built from the parsed id, never from the raw text, so no
    // address or id can name a path outside the data folder.
    ad.fileName = std::to_string(*number) + *letter + IAS_AdvertFile::SafeExtension(*entry.imgurl);
    // An empty bundleId would be found in any name and mark all adverts as the game's own, hence
    // the check.
    ad.isSelf = !bundleId.empty() && ad.packageName.find(bundleId) != std::string::npos;
    ad.isActive = entry.active;
    ad.isInstalled = IsPackageInstalled(ad.packageName);
    ad.adUrl = *entry.adurl;
    ad.imgUrl = *entry.imgurl;
    const AdData* liveAd = liveSlot && static_cast<std::size_t>(adIndex) < liveSlot->advert.size()
                               ? &liveSlot->advert[static_cast<std::size_t>(adIndex)]
                               : nullptr;
    // The image is still current when the live time is at least the entry's: live 50 against 50
    // keeps it, against 60 asks for a new one. A live time of 0 means no time is known. Without
    // the carry-over the fields stay at their defaults, with no texture and not ready.
    if (liveAd && liveAd->newUpdateTime != 0 && liveAd->newUpdateTime >= entry.updatetime) {
        ad.adTextureId = liveAd->adTextureId;
        ad.isTextureReady = liveAd->isTextureReady;
        ad.lastUpdated = liveAd->lastUpdated;
        ad.isTextureFileCached = liveAd->isTextureFileCached;
        ad.isDownloading = liveAd->isDownloading;
    } else {
        needToDownload = true;
    }
    ad.newUpdateTime = entry.updatetime;
    return MergeResult::Merged;
}

// Builds the whole list aside in newAdvertData. A failure in any file ends the routine before
// advertData is touched, so the cached adverts stay in use. The live list is replaced only after
// the last file has been merged.
Routine IAS_Manager::DownloadIASData(bool cachedDataLoaded) {
    Log("DownloadIASData started!");
    Log("IAS downloading data..");
    AdFileList newAdvertData;
    std::vector<bool> needToDownloadAdSlot;
    for (int jsonFileId = 0; jsonFileId < static_cast<int>(jsonUrls.size()); ++jsonFileId) {
        const auto file = static_cast<std::size_t>(jsonFileId);
        // One flag per file. With cached data MainStart has already refreshed the slots, so a file
        // starts unmarked and is marked only by an entry that needs a new image.
        needToDownloadAdSlot.push_back(!cachedDataLoaded);
        auto request = IAS_WebRequest::Start(ConvertToSecureProtocol(jsonUrls[file]), MaxJsonBytes, CaFile());
        // A named awaiter over a plain pointer: temporaries that own something
        // must not live inside a co_await expression.
        WaitUntil answered([waiting = request.get()] { return waiting->Done(); });
        co_await answered;
        const WebResponse& response = request->Response();
        const std::string body = response.text();
        if (!response.ok()) {
            DownloadFailed("IAS JSON download error - " + request->Error(),
                           "JSON download error! " + request->Error());
            co_return;
        }
        // This text can arrive in a response that counts as ok, so the status check alone does not
        // catch it.
        if (body.find("There was an error") != std::string::npos) {
            DownloadFailed("IAS JSON download error! Serverside system error!",
                           "JSON download error! Serverside system error!");
            co_return;
        }
        if (body.empty()) {
            DownloadFailed("IAS JSON download error! Empty JSON!", "JSON download error! Empty JSON!");
            co_return;
        }
        auto parsed = IAS_AdvertFile::Parse(body);
        if (!parsed) {
            DownloadFailed("IAS JSON data invalid - " + parsed.Error(),
                           "JSON data invalid!" + parsed.Error());
            co_return;
        }
        // Parsing can succeed and still yield no value, which is kept apart from a parse error and
        // from a file without slots.
        if (!parsed.Value()) {
            DownloadFailed("IAS temp advert data null!", "Temp advert data was null!");
            co_return;
        }
        const JsonFileData temp = std::move(*parsed.Value());
        if (temp.slots.empty()) {
            DownloadFailed("IAS temp advert data no slots!", "Temp advert data has no slots!");
            co_return;
        }
        // The response reference is dead from here on. The body was copied and the slots moved
        // into temp, so the merge, which runs over many frames, does not hold the request.
        request.reset();
        if (newAdvertData.size() <= file) newAdvertData.resize(file + 1);
        bool needToRandomizeSlot = false;

        for (const JsonSlotData& entry : temp.slots) {
            bool needToDownload = false;
            const MergeResult merged =
                MergeAdvertEntry(jsonFileId, entry, newAdvertData, needToRandomizeSlot, needToDownload);
            if (merged == MergeResult::Failed) co_return;
            if (needToDownload) needToDownloadAdSlot[file] = true;
            // The game runs on between entries and may move the live rotation; each merge reads
            // lastSlotId again, so a slot ends with the value seen at its last merged entry.
            if (merged == MergeResult::Merged) co_await NextFrame{};
        }
        // Waits until all entries are in, because the random range depends on the final number of
        // adverts. One new slot is enough to give all slots that RandomizeAdSlots reaches a new
        // position.
        if (needToRandomizeSlot) RandomizeAdSlots(jsonFileId, &newAdvertData);
    }
    advertData = DeepCopyAsJsonFileData(newAdvertData);
    // Must follow the replacement above, since a null list makes the refresh work on the live
    // data.
    for (int jsonFileId = 0; jsonFileId < static_cast<int>(needToDownloadAdSlot.size()); ++jsonFileId)
        if (needToDownloadAdSlot[static_cast<std::size_t>(jsonFileId)])
            RefreshActiveAdSlots(jsonFileId, nullptr);
    framesUntilIASSave = FramesUntilSave;
    Log("IAS Done");
}

// Visits slots 1, 2, 3 and so on, and stops at the first number missing: with slots 1, 2 and 4,
// the last is not reached.
void IAS_Manager::RandomizeAdSlots(int jsonFileId, AdFileList* customData) {
    static std::mt19937 random{std::random_device{}()};
    for (int slotInt = 1;; ++slotInt) {
        AdSlotData* slot = GetAdSlotData(jsonFileId, slotInt, customData);
        if (!slot) return;
        const int n = static_cast<int>(slot->advert.size());
        // With four adverts the position is 0 to 2, so the first candidate behind it is index 1 to
        // 3 and needs no wrap. One advert or none takes 0, because the distribution requires its
        // upper bound not to be below the lower.
        slot->lastSlotId = n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 2)(random);
    }
}

void IAS_Manager::RefreshActiveAdSlots() {
    for (int file = 0; DoesSlotFileIdExist(file, nullptr); ++file) RefreshActiveAdSlots(file, nullptr);
}

// Moves each slot on by one and starts its image step, up to the first missing slot number. The
// false keeps adverts already on screen in place; displays still empty fill up when
// OnIASImageDownloaded is raised.
void IAS_Manager::RefreshActiveAdSlots(int jsonFileId, AdFileList* customData) {
    for (int slot = 1; DoesSlotIntExist(jsonFileId, slot, customData); ++slot)
        RefreshBanners(jsonFileId, slot, false, customData);
}

}  // namespace game
