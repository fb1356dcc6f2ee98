// Texture2D::LoadImage on arbitrary bytes: advert images are downloaded, so
// the PNG and JPEG paths must refuse anything broken without crashing, and an
// accepted image must have a size within the limits and encode back to PNG.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/render/texture2d.hpp"
#include "fuzz/quiet_log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    engine::Texture2D texture(2, 2);
    if (!texture.LoadImage(std::span<const std::uint8_t>(data, size))) {
        if (texture.width() != 2 || texture.height() != 2) std::abort();  // failure leaves it unchanged
        return 0;
    }
    if (texture.width() < 1 || texture.height() < 1 || texture.width() > engine::Texture2D::MaxImageSide ||
        texture.height() > engine::Texture2D::MaxImageSide) {
        std::abort();
    }
    if (texture.GetPixels32().size() != static_cast<std::size_t>(texture.width()) * texture.height())
        std::abort();
    engine::Texture2D again(1, 1);
    if (!again.LoadImage(texture.EncodeToPNG())) std::abort();
    return 0;
}
