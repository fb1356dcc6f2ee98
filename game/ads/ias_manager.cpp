/*
 * Looks adverts up by file, slot and letter, and works out which one a display shows. Displays
 * call the static methods, which go through Instance and ShownAd to GetSlotChar, so the choice is
 * computed from advertData on each call and not stored. The stored state is lastSlotId in the
 * slot: offset 0 shows the first suitable advert after it. RefreshBanners moves it on through
 * IncSlotChar, which also starts the image step.
 */
#include "game/ads/ias_manager.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/core/debug.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/texture2d.hpp"
#include "game/ads/ias_web_request.hpp"
#include "game/platform/firebase_analytics_manager.hpp"

namespace game {

using namespace engine;

AtomicEvent<> IAS_Manager::OnIASImageDownloaded;
AtomicEvent<> IAS_Manager::OnForceChangeWanted;

void IAS_Manager::Awake() {
    // A second manager removes itself and leaves the first one's Instance and data alone.
    if (Instance && Instance != this) {
        Destroy(this);
        return;
    }
    Instance = this;
    // Only the first address is replaced; further entries of jsonUrls stay as they were set.
    if (platform == Platform::TV && !jsonUrls.empty()) jsonUrls[0] = ServerAddress() + "/ad/8.json";
    bundleId = Application::identifier();
    appVersion = Application::version();
}

void IAS_Manager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // Downloads still under way end within their time-out; none may outlive the game.
    if (!IAS_WebRequest::WaitForAll(std::chrono::seconds(25)))
        Debug::LogWarning("IAS: a download was still running when the manager went");
}

void IAS_Manager::Log(const std::string& message) const {
    if (advancedLogging) Debug::Log(message);
}

// Files are found by list index, slots by their slotInt, first match first. The pointer leads into
// the list itself, so it goes stale once slots are added or advertData is replaced at the end of a
// download.
IAS_Manager::AdSlotData* IAS_Manager::GetAdSlotData(int jsonFileId, int wantedSlotInt,
                                                    AdFileList* customData) {
    AdFileList& files = customData ? *customData : advertData;
    if (jsonFileId < 0 || jsonFileId >= static_cast<int>(files.size())) {
        Log("IAS GetAdSlotData data is not ready");
        return nullptr;
    }
    Log("IAS GetAdSlotData data looks ready");
    for (AdSlotData& slot : files[static_cast<std::size_t>(jsonFileId)].slotInts)
        if (slot.slotInt == wantedSlotInt) return &slot;
    return nullptr;
}

bool IAS_Manager::DoesSlotFileIdExist(int jsonFileId, AdFileList* customData) {
    const AdFileList& files = customData ? *customData : advertData;
    return jsonFileId >= 0 && jsonFileId < static_cast<int>(files.size());
}

bool IAS_Manager::DoesSlotIntExist(int jsonFileId, int wantedSlotInt, AdFileList* customData) {
    return GetAdSlotData(jsonFileId, wantedSlotInt, customData) != nullptr;
}

int IAS_Manager::GetSlotIndex(int jsonFileId, int wantedSlotInt, AdFileList* customData) {
    if (!DoesSlotFileIdExist(jsonFileId, customData)) return -1;
    const auto& slots =
        (customData ? *customData : advertData)[static_cast<std::size_t>(jsonFileId)].slotInts;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].slotInt == wantedSlotInt) return static_cast<int>(i);
    return -1;
}

bool IAS_Manager::DoesSlotCharExist(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar,
                                    AdFileList* customData) {
    return GetAdDataByChar(jsonFileId, wantedSlotInt, wantedSlotChar, customData) != nullptr;
}

int IAS_Manager::GetAdIndex(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar,
                            AdFileList* customData) {
    AdSlotData* slot = GetAdSlotData(jsonFileId, wantedSlotInt, customData);
    if (!slot) return -1;
    for (std::size_t i = 0; i < slot->advert.size(); ++i)
        if (slot->advert[i].slotChar == wantedSlotChar) return static_cast<int>(i);
    return -1;
}

IAS_Manager::AdData* IAS_Manager::GetAdDataByChar(int jsonFileId, int wantedSlotInt, char16_t wantedSlotChar,
                                                  AdFileList* customData) {
    AdSlotData* slot = GetAdSlotData(jsonFileId, wantedSlotInt, customData);
    if (!slot) return nullptr;
    for (AdData& ad : slot->advert)
        if (ad.slotChar == wantedSlotChar) return &ad;
    return nullptr;
}

// Takes the slot by its place in the list, not by its slotInt: 1 means entry 0, 2 means entry 1.
// This matches GetAdSlotData when the slots are listed as 1, 2, 3 and so on.
IAS_Manager::AdSlotData* IAS_Manager::SlotAtPosition(int jsonFileId, int wantedSlotInt) {
    if (jsonFileId < 0 || jsonFileId >= static_cast<int>(advertData.size())) return nullptr;
    std::vector<AdSlotData>& slots = advertData[static_cast<std::size_t>(jsonFileId)].slotInts;
    const int position = wantedSlotInt - 1;
    return position >= 0 && position < static_cast<int>(slots.size())
               ? &slots[static_cast<std::size_t>(position)]
               : nullptr;
}

// Counts games, not adverts: two active adverts for the same package count once. Installed games
// are included, while the game itself and inactive adverts are not.
int IAS_Manager::GetUniqueUsableAdCount(int jsonFileId, int wantedSlotInt) {
    AdSlotData* slot = SlotAtPosition(jsonFileId, wantedSlotInt);
    if (!slot) return 0;
    std::set<std::string> packages;
    for (const AdData& ad : slot->advert)
        if (!ad.isSelf && ad.isActive) packages.insert(ad.packageName);
    return static_cast<int>(packages.size());
}

int IAS_Manager::GetMaxAdOffset(int wantedSlotId) const {
    for (const AdOffsets& o : maxOffsetAds)
        if (o.slotid == wantedSlotId) return o.maxPreloadedAdOffset;
    return 0;
}

// Starts just after lastSlotId and steps through the letters, wrapping at n. With n = 4,
// lastSlotId = 1 and offset 0 the first candidate is index 2, letter 'c'; if that game is
// installed, skips becomes 1 and index 3, 'd', is taken. For offset 1 with nothing to skip, 'c' is
// placed first and 'd' is the answer.
char16_t IAS_Manager::GetSlotChar(int jsonFileId, int wantedSlotInt, int offset, AdFileList* customData) {
    AdSlotData* slot = GetAdSlotData(jsonFileId, wantedSlotInt, customData);
    if (!slot) return 0;
    const int n = static_cast<int>(slot->advert.size());
    const int last = slot->lastSlotId;
    int skips = 0;
    // Custom data is not walked, so skips stays 0 there. The n > 0 test also keeps the modulo
    // below from dividing by zero.
    if (!customData && offset >= 0 && n > 0) {
        // Walk the display positions, placing each game once and passing
        // installed games until every advert has been passed over once.
        std::vector<std::string> placed;
        for (int p = 1; p <= offset + 1;) {
            const int index = std::abs(last + p + skips) % n;
            // The candidate is looked up by letter, so the index counts letters from
            // slotIdDecimalOffset and not list places. A letter without an advert gives null and
            // counts as a skip.
            const AdData* ad = GetAdDataByChar(jsonFileId, wantedSlotInt,
                                               static_cast<char16_t>(slotIdDecimalOffset + index), nullptr);
            // Installed games are refused only while skips is at most n. With three adverts, all
            // installed, lastSlotId 0 and offset 0, four are refused, then skips = 4 lets index (0
            // + 1 + 4) % 3 = 2 through, so the slot still shows something.
            const bool accepted = ad && !ad->isSelf && ad->isActive &&
                                  std::find(placed.begin(), placed.end(), ad->packageName) == placed.end() &&
                                  !(skips <= n && ad->isInstalled);
            if (accepted) {
                placed.push_back(ad->packageName);
                ++p;
            } else if (++skips >= 2 * n) {
                break;
            }
        }
    }
    // The same sum the walk used for its last accepted position, where p was offset + 1.
    const int sum = offset + skips + last + 1;
    const int r = n > 0 ? sum % n : sum;
    Log("WantedSlotCharId: " + std::to_string(r));
    if (GetUniqueUsableAdCount(jsonFileId, wantedSlotInt) < offset && r - offset + 1 < 0) return 0;
    return static_cast<char16_t>(slotIdDecimalOffset + r);
}

// Stores the index of the advert now at offset 0, so the next look-up begins behind it: lastSlotId
// 1 showing 'c' becomes 99 - 97 = 2, and 'd' is next. Blacklisted slots get neither rotation nor
// images; with custom data only the image step runs.
void IAS_Manager::IncSlotChar(int jsonFileId, int wantedSlotInt, AdFileList* customData) {
    if (std::find(blacklistedSlots.begin(), blacklistedSlots.end(), wantedSlotInt) != blacklistedSlots.end())
        return;
    if (!customData) {
        const char16_t c = GetSlotChar(jsonFileId, wantedSlotInt, 0, nullptr);
        if (AdSlotData* slot = GetAdSlotData(jsonFileId, wantedSlotInt, nullptr))
            slot->lastSlotId = static_cast<int>(c) - slotIdDecimalOffset;
        Log("Last char was " + std::to_string(static_cast<int>(c)));
    }
    StartCoroutine(DownloadAdTexture(jsonFileId, wantedSlotInt));
}

void IAS_Manager::RefreshBanners(int jsonFileId, int wantedSlotInt, bool forceChangeActive,
                                 AdFileList* customData) {
    IAS_Manager* ias = Instance;
    if (!ias) return;
    if (!ias->GetAdSlotData(jsonFileId, wantedSlotInt, customData)) {
        ias->Log("Refresh failed, blacklisted? Slot " + std::to_string(wantedSlotInt));
        return;
    }
    ias->Log("Refreshing banners for jsonFileId:" + std::to_string(jsonFileId) + ", wantedSlotInt: " +
             std::to_string(wantedSlotInt) + " has custom data? " + (customData ? "YES" : "NO"));
    ias->IncSlotChar(jsonFileId, wantedSlotInt, customData);
    // Raised after the rotation has moved, because displays look their advert up again inside this
    // event and would otherwise find the old one.
    if (forceChangeActive) OnForceChangeWanted.Invoke();
}

// Common base of the static queries below. A letter of 0 means no advert, and a letter that no
// advert of the slot carries also gives null.
IAS_Manager::AdData* IAS_Manager::ShownAd(int jsonFileId, int wantedSlotInt, int offset) {
    const char16_t letter = GetSlotChar(jsonFileId, wantedSlotInt, offset, nullptr);
    return letter ? GetAdDataByChar(jsonFileId, wantedSlotInt, letter, nullptr) : nullptr;
}

bool IAS_Manager::IsAdReady(int jsonFileId, int wantedSlotInt, int offset) {
    const AdData* ad = Instance ? Instance->ShownAd(jsonFileId, wantedSlotInt, offset) : nullptr;
    return ad && ad->isTextureReady;
}

std::shared_ptr<Texture2D> IAS_Manager::GetAdTexture(int jsonFileId, int wantedSlotInt, int offset) {
    const AdData* ad = Instance ? Instance->ShownAd(jsonFileId, wantedSlotInt, offset) : nullptr;
    // The id is an index into advertTextures and is -1 until an image has been loaded, so it needs
    // the range check.
    if (!ad || ad->adTextureId < 0 || ad->adTextureId >= static_cast<int>(Instance->advertTextures.size()))
        return nullptr;
    return Instance->advertTextures[static_cast<std::size_t>(ad->adTextureId)];
}

std::string IAS_Manager::GetAdURL(int jsonFileId, int wantedSlotInt, int offset) {
    const AdData* ad = Instance ? Instance->ShownAd(jsonFileId, wantedSlotInt, offset) : nullptr;
    return ad ? ad->adUrl : std::string();
}

std::string IAS_Manager::GetAdPackageName(int jsonFileId, int wantedSlotInt, int offset) {
    const AdData* ad = Instance ? Instance->ShownAd(jsonFileId, wantedSlotInt, offset) : nullptr;
    return ad ? ad->packageName : std::string();
}

std::string IAS_Manager::ReportLabel(bool isBackscreen) const {
    // At most 39 characters, within the analytics parameter-name limit.
    return bundleId.substr(0, 27) + (isBackscreen ? "(backscreen)" : "(main)");
}

void IAS_Manager::OnImpression(const std::string& packageName, bool isBackscreen) {
    if (!Instance || !Instance->logAdImpressions) return;
    FirebaseAnalyticsManager::LogEvent("ias_impression", Instance->ReportLabel(isBackscreen),
                                       packageName.substr(0, 40));
}

void IAS_Manager::OnClick(const std::string& packageName, bool isBackscreen) {
    if (!Instance || !Instance->logAdClicks) return;
    FirebaseAnalyticsManager::LogEvent("ias_click", Instance->ReportLabel(isBackscreen),
                                       packageName.substr(0, 40));
}

}  // namespace game
