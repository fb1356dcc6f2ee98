// The game's own save path in a loop, for kill and full-disk tests: each
// round puts the round number into the statistics and settings records
// (SaveDataManager) and the advert blob (IAS_Manager), then commits the store
// once, as the game does on pause and quit. Carries on from the stored round.
//
//   game_save_loop STORE_FILE            saves until killed; prints "saved" after the first save
//   game_save_loop STORE_FILE once N     one round with N extra adverts; exit 0 when it was
//                                        stored, 3 when the store refused it
//   game_save_loop STORE_FILE check R    exit 0 when the store holds round R whole, else 4
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/player_prefs.hpp"
#include "engine/platform/settings.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/core/save_data_manager.hpp"
#include "tests/tools/game_save_round.hpp"

int main(int argc, char** argv) {
    const std::string mode = argc == 4 ? argv[2] : "";
    if (argc != 2 && !(argc == 4 && (mode == "once" || mode == "check"))) {
        std::fprintf(stderr, "usage: %s STORE_FILE [once EXTRA_ADVERTS | check ROUND]\n", argv[0]);
        return 2;
    }
    engine::Settings::Set("ias.server", "");  // no downloads in this program
    if (!engine::PlayerPrefs::Open(argv[1])) return 1;
    engine::Scene scene("Save");
    auto* object = scene.CreateGameObject("Managers");
    auto* save = object->AddComponent<game::SaveDataManager>();
    auto* ias = object->AddComponent<game::IAS_Manager>();
    scene.Awaken();
    save->LoadData();
    ias->LoadIASData();

    int round = save->PlayerAnalytics.TotalPlays;
    if (mode == "check") {
        const std::string mismatch =
            testing_support::GameSaveRound::Mismatch(*save, *ias, std::atoi(argv[3]));
        std::printf("round %d%s%s\n", round, mismatch.empty() ? "" : ": ", mismatch.c_str());
        return mismatch.empty() ? 0 : 4;
    }
    if (mode == "once") {
        testing_support::GameSaveRound::Apply(*save, *ias, round + 1, std::atoi(argv[3]));
        return engine::PlayerPrefs::Save() ? 0 : 3;
    }
    const pid_t parent = getppid();
    bool announced = false;
    while (getppid() == parent) {
        testing_support::GameSaveRound::Apply(*save, *ias, ++round, 0);
        if (!engine::PlayerPrefs::Save()) return 1;
        if (!announced) {
            std::printf("saved\n");
            std::fflush(stdout);
            announced = true;
        }
    }
    return 0;
}
