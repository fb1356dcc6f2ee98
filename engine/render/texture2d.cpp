/*
 * Keeps the image in CPU memory, bottom row first, and converts to and from the codecs' top-first
 * rows by mirroring. SetPixels32, SetPixel and ReadPixels change only that memory, so Apply must
 * follow before the revision shows the change. LoadImage raises the revision itself, through
 * SetSize.
 */
#include "engine/render/texture2d.hpp"

#include <algorithm>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/render/graphics_device.hpp"
#include "engine/render/jpeg_codec.hpp"
#include "engine/render/png_codec.hpp"

namespace engine {
namespace {

// At least one texel a side, so GetPixel has an edge to clamp to.
int ClampSide(int v) {
    return std::clamp(v, 1, Texture2D::MaxImageSide);
}

}  // namespace

Texture2D::Texture2D(int width, int height)
    : Texture(ClampSide(width), ClampSide(height)),
      pixels(static_cast<std::size_t>(ClampSide(width)) * ClampSide(height), Color32(255, 255, 255, 255)) {}

bool Texture2D::SetPixels32(std::vector<Color32> colours) {
    if (colours.size() != pixels.size()) {
        Debug::LogError("Texture2D.SetPixels32: " + std::to_string(colours.size()) + " pixels for a " +
                        std::to_string(width()) + "x" + std::to_string(height()) + " texture");
        return false;
    }
    pixels = std::move(colours);
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    // Outside coordinates read the nearest edge texel: in a 4x4 texture (-3, 9) becomes (0, 3),
    // index 12.
    x = std::clamp(x, 0, width() - 1);
    y = std::clamp(y, 0, height() - 1);
    return pixels[static_cast<std::size_t>(y) * width() + x].ToColor();
}

void Texture2D::SetPixel(int x, int y, Color colour) {
    // Dropped rather than clamped as in GetPixel, so drawing past the border does not smear the
    // edge texels.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    pixels[static_cast<std::size_t>(y) * width() + x] = Color32::From(colour);
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > MaxImageBytes) {
        Debug::LogError("Texture2D.LoadImage: " + std::to_string(bytes.size()) +
                        " bytes is more than the limit");
        return false;
    }
    DecodedImage image;
    std::string error;
    // Whatever does not look like JPEG is tried as PNG.
    bool decoded = JpegCodec::LooksLikeJpeg(bytes) ? JpegCodec::Decode(bytes, MaxImageSide, image, error)
                                                   : PngCodec::Decode(bytes, MaxImageSide, image, error);
    if (!decoded) {
        Debug::LogError("Texture2D.LoadImage: " + error);
        return false;
    }
    // Stored bottom row first.
    std::vector<Color32> flipped(image.pixels.size());
    for (int y = 0; y < image.height; ++y) {
        // In an image 3 rows high, row 0 goes to row 2 and row 1 stays.
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, image.width,
                    flipped.begin() + static_cast<std::ptrdiff_t>(image.height - 1 - y) * image.width);
    }
    // Size and pixels change together, only after decoding succeeded, so a failure leaves the old
    // image whole.
    SetSize(image.width, image.height);
    pixels = std::move(flipped);
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<Color32> rows(pixels.size());
    for (int y = 0; y < height(); ++y) {
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width(), width(),
                    rows.begin() + static_cast<std::ptrdiff_t>(height() - 1 - y) * width());
    }
    return PngCodec::Encode(width(), height(), rows);
}

bool Texture2D::ReadPixels(Rect source, int destX, int destY) {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (!device) {
        Debug::LogError("Texture2D.ReadPixels: no renderer is running");
        return false;
    }
    // Fractions are cut towards zero: an x of 2.7 reads from column 2.
    int x = static_cast<int>(source.x), y = static_cast<int>(source.y);
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > device->targetWidth() ||
        y + h > device->targetHeight()) {
        Debug::LogError("Texture2D.ReadPixels: the rectangle is outside the render target");
        return false;
    }
    std::vector<Color32> read;
    // Read into a separate buffer first, so a failed read leaves the texture's pixels as they
    // were.
    if (!device->ReadPixels(x, y, w, h, read)) return false;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            int tx = destX + col, ty = destY + row;
            // The source must fit the target, but the destination is clipped: 5 columns at destX
            // -2 fill only columns 0 to 2.
            if (tx < 0 || ty < 0 || tx >= width() || ty >= height()) continue;
            pixels[static_cast<std::size_t>(ty) * width() + tx] =
                read[static_cast<std::size_t>(row) * w + col];
        }
    }
    return true;
}

std::shared_ptr<Texture2D> Texture2D::whiteTexture() {
    // Built on the first call and already white from the constructor; every caller gets this same
    // object, so a write to it shows everywhere.
    static std::shared_ptr<Texture2D> white = std::make_shared<Texture2D>(1, 1);
    return white;
}

}  // namespace engine
