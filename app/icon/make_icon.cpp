// Writes the game's launcher icon (the PNG the game paints itself) to the
// file named on the command line; the build installs it with the desktop entry.
#include <cstdio>
#include <fstream>
#include <vector>

#include "content/platform/game_icon.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> png = content::GameIcon::Png();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
