#pragma once
// The game's central player of named sound effects and music: one source
// per SoundList value, with play, stop, pause, adjust, delayed play and fades
// on real time, and the master volume and pitch of the mixer. The pitch
// follows the time scale, so sound slows and stops with the game.
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/vector3.hpp"

namespace engine {
class AudioMixer;
class AudioSource;
}  // namespace engine

namespace game {

class SoundManager : public engine::Component {
public:
    enum class SoundList : std::int32_t {
        Explosion1 = 0,
        Explosion2 = 1,
        MissileLaunch = 2,
        WaterSplash = 3,
        BulletFire = 4,
        SirenStinger = 5,
        SirenWail = 6,
        SirenYelp = 7,
        OutOfAmmoClick = 8,
        NotificationBeep = 9,
        MenuMusic = 10,
        NitroInitial = 11,
        WingOut = 12,
        WingIn = 13,
    };
    enum class Directions : std::int32_t { In = 0, Out = 1, None = 2 };
    // Volume change of a fade per second of real time.
    static constexpr float FadeRate = 0.3f;

    // The latest one created.
    static inline SoundManager* Instance = nullptr;

    engine::AudioMixer* MainAudioMixer = nullptr;
    // Index = SoundList value; an entry may be empty.
    std::vector<engine::Ref<engine::AudioSource>> SourceList;
    std::vector<bool> WantSoundPlayed;
    std::vector<Directions> WantedFadeDirection;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void PlaySound(SoundList RequestedSound, float Pitch, float Volume, bool Loop);
    // Moves the source and sets it up; does not start it.
    void PlaySound(SoundList RequestedSound, engine::Vector3 Position, float Pitch, float Volume, bool Loop);
    void PlaySound(engine::AudioSource* Sound, float Pitch, float Volume, bool Loop);
    void StopSound(SoundList RequestedSound);
    void StopSound(engine::AudioSource* Sound);
    void PauseSound(SoundList RequestedSound);
    void UnPauseSound(SoundList RequestedSound);
    void AdjustSound(SoundList RequestedSound, float Pitch, float Volume);
    void AdjustSound(SoundList RequestedSound, float Pitch, float Volume, bool Loop);
    void PlaySoundDelayed(SoundList RequestedSound, float Pitch, float Volume, bool Loop, float Delay);
    void PlaySoundDelayed(engine::AudioSource* Sound, float Pitch, float Volume, bool Loop, float Delay);
    void FadeInAudio(SoundList RequestedSound, float Pitch, float Volume, bool Loop);
    void FadeOutAudio(SoundList RequestedSound, bool StopWhenDone);
    Directions GetWantedFadeDirection(SoundList RequestedSound) const;
    void TempMuteSound();
    void TempUnmuteSound();
    // Master volume from the saved sound setting.
    void UpdateSettings();

private:
    // The source of a sound, or null when the table has none.
    engine::AudioSource* Source(SoundList sound) const;
    // The sound's index in the per-sound lists, or -1.
    int Slot(SoundList sound) const;
    engine::Routine Fade(SoundList sound, bool FadeOut, bool StopWhenDone);
    engine::Routine Delayed(SoundList sound, float Pitch, float Volume, bool Loop, float Delay);
    engine::Routine DelayedSource(engine::Ref<engine::AudioSource> source, float Pitch, float Volume,
                                  bool Loop, float Delay);
    void SetMasterVolume(float decibels);
};

}  // namespace game
