#pragma once
// PNG through libpng's simplified API, always RGBA8. Rows are top first, as in the file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.hpp"

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // top row first
};

class PngCodec {
public:
    // False with `error` set for anything that is not a PNG within the limits.
    static bool Decode(std::span<const std::uint8_t> bytes, int maxSide, DecodedImage& out,
                       std::string& error);
    static std::vector<std::uint8_t> Encode(int width, int height, const std::vector<Color32>& topRowFirst);
    static bool WriteFile(const std::string& path, int width, int height,
                          const std::vector<Color32>& topRowFirst);
};

}  // namespace engine
