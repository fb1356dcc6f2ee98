// The image step of the in-house adverts: the pictures of a slot's shown
// adverts come from the file cache ("IAS_" + file name in the data folder)
// or from the network, which then fills the cache.
#include <memory>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/web_client.hpp"
#include "engine/render/texture2d.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/ads/ias_web_request.hpp"
#include "game/platform/firebase_analytics_manager.hpp"

namespace game {

using namespace engine;

namespace {}  // namespace

// Walks the adverts of one slot, one per pass, and yields between steps so that reading, decoding
// and network waits spread over frames. A pass skips the advert, loads its picture from the cache
// file or downloads it; some failures end the whole routine instead of moving on to the next
// advert.
Routine IAS_Manager::DownloadAdTexture(int jsonFileId, int wantedSlotInt) {
    co_await NextFrame{};
    for (int i = 0;; ++i) {
        AdSlotData* slot = SlotAtPosition(jsonFileId, wantedSlotInt);
        // The offset bound is inclusive and the list bound exclusive: with a maximum offset of 2
        // and five adverts i runs 0, 1, 2, with two adverts only 0, 1. The slot is looked up on
        // each pass, so one that vanished or shrank ends the walk.
        if (i > GetMaxAdOffset(wantedSlotInt) || !slot || i >= static_cast<int>(slot->advert.size()))
            co_return;
        const char16_t letter = GetSlotChar(jsonFileId, wantedSlotInt, i, nullptr);
        // Looked up again after every wait: the live data may have been replaced.
        auto advert = [&] { return GetAdDataByChar(jsonFileId, wantedSlotInt, letter, nullptr); };
        AdData* ad = advert();
        if (ad) Log("(char: " + std::to_string(static_cast<int>(letter)) + ") Load tex for " + ad->adUrl);
        // An advert marked as downloading is passed over, so overlapping runs for one slot do not
        // fetch the same picture twice. Such a pass raises no event.
        if (!ad || ad->isDownloading) {
            co_await NextFrame{};
            continue;
        }
        // A loaded texture only counts while it is current: newUpdateTime 200 against lastUpdated
        // 150 loads again, 150 against 150 does not.
        const bool needsNoImage =
            (ad->isTextureReady && ad->newUpdateTime <= ad->lastUpdated) || ad->isSelf || !ad->isActive;
        if (!needsNoImage) {
            // Copied before the waits, because both the cache read and the later cache write need
            // it when ad may point to replaced data.
            const std::string name = "IAS_" + ad->fileName;
            ad->lastUpdated = ad->newUpdateTime;
            // Set before the first wait, so that another run starting during it already sees the
            // advert as taken.
            ad->isDownloading = true;
            co_await NextFrame{};
            if (!(ad = advert())) co_return;
            if (ad->isTextureFileCached) {
                Log("Starting ad download of " + ad->packageName + " " + std::to_string(wantedSlotInt) +
                    " (CACHED)");
                if (FileStore::Exists(name)) {
                    co_await NextFrame{};
                    std::string error;
                    const auto bytes = FileStore::ReadAllBytes(name, &error);
                    if (!(ad = advert())) co_return;
                    auto texture = std::make_shared<Texture2D>(2, 2);
                    if (!bytes || !texture->LoadImage(*bytes)) {
                        ReportError("IAS failed to load cached file - " +
                                    (error.empty() ? std::string("not an image") : error));
                        ad->isTextureFileCached = false;
                        framesUntilIASSave = FramesUntilSave;
                        co_return;
                    }
                    advertTextures.push_back(std::move(texture));
                    // The id is the index in advertTextures, so the push has to come first: the
                    // fifth texture gets id 4. This routine only appends, which keeps ids handed
                    // out earlier valid.
                    ad->adTextureId = static_cast<int>(advertTextures.size()) - 1;
                    ad->isTextureReady = true;
                    ad->isDownloading = false;
                } else {
                    ReportError("IAS saved cached image missing!");
                    ad->isTextureFileCached = false;
                    // Cleared before the restart, since the new run would pass over an advert
                    // still marked as downloading.
                    ad->isDownloading = false;
                    framesUntilIASSave = FramesUntilSave;
                    co_await NextFrame{};
                    // The new run begins again at the first advert and this one ends, so only one
                    // of them goes on through the slot.
                    StartCoroutine(DownloadAdTexture(jsonFileId, wantedSlotInt));
                    co_return;
                }
            } else {
                Log("Starting ad download of " + ad->packageName + " " + std::to_string(wantedSlotInt) +
                    " (NOT CACHED)");
                // The local pointer keeps the request alive for the raw pointer in the wait and
                // for the response reference. The transfer thread holds its own, so leaving early
                // does not free the request under it.
                auto request =
                    IAS_WebRequest::Start(ConvertToSecureProtocol(ad->imgUrl), MaxImageBytes, CaFile());
                // A named awaiter over a plain pointer: temporaries that own something
                // must not live inside a co_await expression.
                WaitUntil answered([waiting = request.get()] { return waiting->Done(); });
                co_await answered;
                const WebResponse& response = request->Response();
                if (!(ad = advert())) co_return;
                if (!response.ok()) {
                    ReportError("IAS image download error - " + request->Error());
                    co_return;
                }
                co_await NextFrame{};
                auto texture = std::make_shared<Texture2D>(2, 2);
                if (!texture->LoadImage(response.body)) {
                    ReportError("IAS image download error - the image could not be decoded");
                    co_return;
                }
                co_await NextFrame{};
                if (!(ad = advert())) co_return;
                advertTextures.push_back(std::move(texture));
                std::string error;
                // The downloaded bytes are stored as they came, so the cached branch can pass them
                // to the same LoadImage.
                if (!FileStore::WriteAllBytes(name, response.body, &error)) {
                    ReportError("IAS failed to create cache file - " + error);
                    co_return;
                }
                ad->isTextureFileCached = true;
                framesUntilIASSave = FramesUntilSave;
                ad->adTextureId = static_cast<int>(advertTextures.size()) - 1;
                ad->isTextureReady = true;
                ad->isDownloading = false;
            }
        }
        if (AdData* done = advert()) Log("Finished ad download of " + done->packageName);
        co_await NextFrame{};
        // Also raised when the advert needed no picture, so listeners cannot take it as proof of a
        // new texture.
        OnIASImageDownloaded.Invoke();
        co_await NextFrame{};
    }
}

}  // namespace game
