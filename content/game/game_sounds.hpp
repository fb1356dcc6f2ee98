#pragma once
// The game's named sounds, synthesised: the notification beep, the looping
// menu music, the water splash and the three sirens (the stinger's short
// rising whoop, the wail's slow rise and fall, the yelp's fast one). Each
// gets a source under `parent`, placed in the sound manager's table.
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/scene.hpp"
#include "game/audio/sound_manager.hpp"

namespace content {

struct GameSounds {
    static std::shared_ptr<engine::AudioClip> NotificationBeep();
    // Four bars of eight seconds in all; ends where it starts, so it loops.
    static std::shared_ptr<engine::AudioClip> MenuMusic();
    static std::shared_ptr<engine::AudioClip> WaterSplash();
    static std::shared_ptr<engine::AudioClip> SirenStinger();

    // Fills the manager's SourceList (all 14 slots; the sounds the game
    // never plays stay empty) with 2D sources that do not play on awake.
    static void AddSources(engine::Scene& scene, engine::GameObject* parent, game::SoundManager& manager);
};

}  // namespace content
