#pragma once
// One numbered save round of the game's records: what game_save_loop writes
// and what the crash tests expect to find, so the two cannot drift apart.
#include <string>

#include "engine/platform/player_prefs.hpp"
#include "game/ads/ias_manager.hpp"
#include "game/core/save_data_manager.hpp"

namespace testing_support {

class GameSaveRound {
public:
    // The advert list of a round: slot 1 with three games (more with
    // `extraAdverts`, to make the blob large), each stamped with the round.
    static game::IAS_Manager::AdFileList Adverts(int round, int extraAdverts) {
        game::IAS_Manager::AdSlotData slot{1, {}, round % 3};
        for (int i = 0; i < 3 + extraAdverts; ++i) {
            game::IAS_Manager::AdData ad;
            ad.slotChar = static_cast<char16_t>('a' + i % 26);
            ad.fileName = "1" + std::string(1, static_cast<char>('a' + i % 26)) + ".png";
            ad.packageName = "com.maker.game" + std::to_string(i) + ".r" + std::to_string(round);
            ad.adUrl = "https://play.google.com/store/apps/details?id=" + ad.packageName;
            ad.imgUrl = "https://ads.example/uploads/adverts/" + std::to_string(i) + ".png";
            ad.isActive = true;
            ad.newUpdateTime = round;
            slot.advert.push_back(ad);
        }
        return {game::IAS_Manager::AdJsonFileData{{slot}}};
    }

    static void Apply(game::SaveDataManager& save, game::IAS_Manager& ias, int round, int extraAdverts) {
        save.PlayerAnalytics.TotalPlays = round;
        save.PlayerAnalytics.TotalPlayTime = static_cast<float>(round) * 1.5f;
        save.PlayerAnalytics.TotalLaunches = round * 7;
        save.PlayerSettings.IsRightHanded = round % 2 == 0;
        save.PlayerSettings.ControlMethod =
            round % 3 == 0 ? game::ControlMethods::Tilt : game::ControlMethods::Joystick;
        save.SaveData();
        ias.advertData = Adverts(round, extraAdverts);
        ias.SaveIASData(true);
        engine::PlayerPrefs::SetInt("SaveRound", round);
    }

    // What does not belong to `round` in the loaded records; empty when all do.
    static std::string Mismatch(const game::SaveDataManager& save, const game::IAS_Manager& ias, int round) {
        const auto& a = save.PlayerAnalytics;
        if (a.TotalPlays != round || a.TotalPlayTime != static_cast<float>(round) * 1.5f ||
            a.TotalLaunches != round * 7)
            return "statistics of round " + std::to_string(a.TotalPlays);
        const auto& s = save.PlayerSettings;
        if (s.IsRightHanded != (round % 2 == 0) ||
            s.ControlMethod != (round % 3 == 0 ? game::ControlMethods::Tilt : game::ControlMethods::Joystick))
            return "settings of another round";
        if (engine::PlayerPrefs::GetInt("SaveRound", -1) != round) return "round key differs";
        if (ias.advertData.size() != 1 || ias.advertData[0].slotInts.size() != 1)
            return "advert list missing";
        const auto& slot = ias.advertData[0].slotInts[0];
        if (slot.lastSlotId != round % 3 || slot.advert.size() < 3) return "advert slot of another round";
        for (const auto& ad : slot.advert)
            if (ad.newUpdateTime != round || !ad.packageName.ends_with(".r" + std::to_string(round)))
                return "advert " + ad.packageName + " of another round";
        return {};
    }
};

}  // namespace testing_support
