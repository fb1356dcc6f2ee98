#pragma once
// The game's launcher icon: a 192x192 RGBA PNG (the size for 640 dpi).
#include <cstdint>
#include <vector>

namespace content {

class GameIcon {
public:
    static std::vector<std::uint8_t> Png();
};

}  // namespace content
