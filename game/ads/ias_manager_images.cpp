// The image step of the in-house adverts: the pictures of a slot's shown
// adverts come from the file cache ("IAS_" + file name in the data folder)
// or from the network, which then fills the cache.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/debug.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/web_client.hpp"
#include "engine/render/texture2d.hpp"
#include "game/ads/ias_manager.hpp"

namespace game {

using namespace engine;

namespace {

constexpr int FramesUntilSave = 200;

struct PendingRequest {
    std::atomic<bool> done{false};
    WebResponse response;
};

std::string Secure(std::string url) {
    for (std::size_t at = url.find("http://"); at != std::string::npos; at = url.find("http://", at))
        url.replace(at, 7, "https://");
    return url;
}

}  // namespace

Routine IAS_Manager::DownloadAdTexture(int jsonFileId, int wantedSlotInt) {
    co_await NextFrame{};
    for (int i = 0;; ++i) {
        AdSlotData* slot = SlotAtPosition(jsonFileId, wantedSlotInt);
        if (i > GetMaxAdOffset(wantedSlotInt) || !slot || i >= static_cast<int>(slot->advert.size()))
            co_return;
        const char16_t letter = GetSlotChar(jsonFileId, wantedSlotInt, i, nullptr);
        // Looked up again after every wait: the live data may have been replaced.
        auto advert = [&] { return GetAdDataByChar(jsonFileId, wantedSlotInt, letter, nullptr); };
        AdData* ad = advert();
        if (ad) Log("(char: " + std::to_string(static_cast<int>(letter)) + ") Load tex for " + ad->adUrl);
        if (!ad || ad->isDownloading) {
            co_await NextFrame{};
            continue;
        }
        const bool needsNoImage =
            (ad->isTextureReady && ad->newUpdateTime <= ad->lastUpdated) || ad->isSelf || !ad->isActive;
        if (!needsNoImage) {
            const std::string name = "IAS_" + ad->fileName;
            ad->lastUpdated = ad->newUpdateTime;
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
                        Debug::LogError("IAS failed to load cached file - " +
                                        (error.empty() ? std::string("not an image") : error));
                        ad->isTextureFileCached = false;
                        framesUntilIASSave = FramesUntilSave;
                        co_return;
                    }
                    advertTextures.push_back(std::move(texture));
                    ad->adTextureId = static_cast<int>(advertTextures.size()) - 1;
                    ad->isTextureReady = true;
                    ad->isDownloading = false;
                } else {
                    Debug::LogError("IAS saved cached image missing!");
                    ad->isTextureFileCached = false;
                    ad->isDownloading = false;
                    framesUntilIASSave = FramesUntilSave;
                    co_await NextFrame{};
                    StartCoroutine(DownloadAdTexture(jsonFileId, wantedSlotInt));
                    co_return;
                }
            } else {
                Log("Starting ad download of " + ad->packageName + " " + std::to_string(wantedSlotInt) +
                    " (NOT CACHED)");
                // The request runs on its own thread; the routine checks once a frame.
                auto pending = std::make_shared<PendingRequest>();
                std::thread([pending, url = Secure(ad->imgUrl)] {
                    pending->response = WebClient::Get(url);
                    pending->done = true;
                }).detach();
                co_await WaitUntil([pending] { return pending->done.load(); });
                const WebResponse response = pending->response;
                if (!(ad = advert())) co_return;
                if (!response.ok()) {
                    Debug::LogError("IAS image download error - " +
                                    (response.error.empty() ? "HTTP " + std::to_string(response.status)
                                                            : response.error));
                    co_return;
                }
                co_await NextFrame{};
                auto texture = std::make_shared<Texture2D>(2, 2);
                if (!texture->LoadImage(response.body)) {
                    Debug::LogError("IAS image download error - the image could not be decoded");
                    co_return;
                }
                co_await NextFrame{};
                if (!(ad = advert())) co_return;
                advertTextures.push_back(std::move(texture));
                std::string error;
                if (!FileStore::WriteAllBytes(name, response.body, &error)) {
                    Debug::LogError("IAS failed to create cache file - " + error);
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
        OnIASImageDownloaded.Invoke();
        co_await NextFrame{};
    }
}

}  // namespace game
