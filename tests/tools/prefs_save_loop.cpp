// Saves preferences in a loop until it is killed: each round sets every key
// to the round number and saves once. Prints "saved" after the first save.
// Usage: prefs_save_loop STORE_FILE KEY_COUNT
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/platform/player_prefs.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s STORE_FILE KEY_COUNT\n", argv[0]);
        return 2;
    }
    const int keys = std::atoi(argv[2]);
    const pid_t parent = getppid();
    if (!engine::PlayerPrefs::Open(argv[1])) return 1;

    // Carry on from the saved round, so values grow across kills.
    int round = engine::PlayerPrefs::GetInt("round");
    bool announced = false;
    while (getppid() == parent) {
        ++round;
        for (int k = 0; k < keys; ++k) engine::PlayerPrefs::SetInt("k" + std::to_string(k), round);
        engine::PlayerPrefs::SetString("text", std::string(1500, 'a' + round % 26) + std::to_string(round));
        engine::PlayerPrefs::SetInt("round", round);
        if (!engine::PlayerPrefs::Save()) return 1;
        if (!announced) {
            std::printf("saved\n");
            std::fflush(stdout);
            announced = true;
        }
    }
    return 0;
}
