#pragma once
// JPEG decoding through libjpeg(-turbo), to RGBA8 rows top first.
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/png_codec.hpp"

namespace engine {

class JpegCodec {
public:
    static bool LooksLikeJpeg(std::span<const std::uint8_t> bytes);
    // False with `error` set for anything that is not a JPEG within the limits.
    static bool Decode(std::span<const std::uint8_t> bytes, int maxSide, DecodedImage& out,
                       std::string& error);
};

}  // namespace engine
