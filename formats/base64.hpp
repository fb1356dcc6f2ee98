#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result.hpp"

namespace formats {

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // Strict: the length must be a multiple of four, only alphabet characters,
    // padding only at the end, and the bits a padded group leaves unused must be zero.
    static Result<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace formats
