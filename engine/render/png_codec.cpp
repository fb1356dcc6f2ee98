/*
 * Converts between PNG bytes and RGBA pixels through libpng's simplified png_image API. Decode
 * fills its output only once every step has succeeded, and otherwise leaves it alone and sets the
 * error text. Encode reports failure as an empty vector, which WriteFile turns into false before
 * it opens, and so truncates, the file.
 */
#include "engine/render/png_codec.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace engine {

bool PngCodec::Decode(std::span<const std::uint8_t> bytes, int maxSide, DecodedImage& out,
                      std::string& error) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) {
        error = "not a PNG image";
        return false;
    }
    png_image image;
    // libpng expects a zeroed struct with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    // Only the header has been read so far, so an oversized image is refused before its pixels are
    // allocated.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        error = "image size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " is outside 1 ... " + std::to_string(maxSide);
        png_image_free(&image);
        return false;
    }
    // libpng converts palette, grey or other layouts to this one; the buffer relies on Color32
    // being four bytes in that order.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> pixels(static_cast<std::size_t>(image.width) * image.height);
    // A row stride of 0 means tightly packed rows.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    return true;
}

std::vector<std::uint8_t> PngCodec::Encode(int width, int height, const std::vector<Color32>& rows) {
    std::vector<std::uint8_t> out;
    // The pixel count must match exactly: a 4 x 2 image needs 8 entries.
    if (width <= 0 || height <= 0 || rows.size() != static_cast<std::size_t>(width) * height) return out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only reports the size needed; the second call
    // fills the buffer.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) return out;
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr)) {
        out.clear();
        return out;
    }
    // The second call sets size to the bytes really written, so any excess is cut off.
    out.resize(size);
    return out;
}

bool PngCodec::WriteFile(const std::string& path, int width, int height, const std::vector<Color32>& rows) {
    std::vector<std::uint8_t> bytes = Encode(width, height, rows);
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test lets a write error still held back by buffering show in the result.
    return static_cast<bool>(file.flush());
}

}  // namespace engine
