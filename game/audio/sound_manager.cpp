/*
 * Plays, stops and fades sounds, named either by a SoundList entry that indexes SourceList or by
 * the AudioSource itself. Awake sizes two lists to match SourceList, and until then calls by entry
 * find no source and do nothing. WantedFadeDirection lets a newer play, stop or opposite fade end
 * a running one, and WantSoundPlayed lets a stop cancel a delayed play. Overall loudness is set on
 * the mixer, apart from the volumes of the sources.
 */
#include "game/audio/sound_manager.hpp"

#include <algorithm>

#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "game/core/save_data_manager.hpp"

namespace game {

using namespace engine;

namespace {

// An amplitude factor of 0.0001, in practice silence; 0 dB leaves the level unchanged.
constexpr float MutedDecibels = -80.0f;

}  // namespace

void SoundManager::Awake() {
    Instance = this;
    WantedFadeDirection.assign(SourceList.size(), Directions::None);
    WantSoundPlayed.assign(SourceList.size(), false);
}

void SoundManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SoundManager::Update() {
    if (MainAudioMixer) MainAudioMixer->SetFloat("MasterPitch", Time::timeScale());
}

int SoundManager::Slot(SoundList sound) const {
    const int index = static_cast<int>(sound);
    // The shortest of the three lists sets the limit, so a slot returned here can index them all.
    // With 40 sources but 38 flags, sound 38 gives -1.
    const int count =
        static_cast<int>(std::min({SourceList.size(), WantSoundPlayed.size(), WantedFadeDirection.size()}));
    return index >= 0 && index < count ? index : -1;
}

AudioSource* SoundManager::Source(SoundList sound) const {
    const int slot = Slot(sound);
    return slot < 0 ? nullptr : SourceList[static_cast<std::size_t>(slot)].get();
}

void SoundManager::PlaySound(SoundList RequestedSound, float Pitch, float Volume, bool Loop) {
    AudioSource* source = Source(RequestedSound);
    if (!source) return;
    // Makes a running Fade quit at its next check, so it does not overwrite the volume set below.
    // Slot cannot be -1 here, because Source found something.
    WantedFadeDirection[static_cast<std::size_t>(Slot(RequestedSound))] = Directions::None;
    source->loop = Loop;
    source->pitch = Pitch;
    source->volume = Volume;
    source->Play();
}

void SoundManager::PlaySound(SoundList RequestedSound, Vector3 Position, float Pitch, float Volume,
                             bool Loop) {
    AudioSource* source = Source(RequestedSound);
    if (!source) return;
    source->transform()->SetPosition(Position);
    WantedFadeDirection[static_cast<std::size_t>(Slot(RequestedSound))] = Directions::None;
    source->loop = Loop;
    source->pitch = Pitch;
    source->volume = Volume;
}

void SoundManager::PlaySound(AudioSource* Sound, float Pitch, float Volume, bool Loop) {
    if (!Sound) return;
    // Needed because stopping a sound by its source also disables that source.
    Sound->SetEnabled(true);
    Sound->loop = Loop;
    Sound->pitch = Pitch;
    Sound->volume = Volume;
    Sound->Play();
}

void SoundManager::StopSound(SoundList RequestedSound) {
    AudioSource* source = Source(RequestedSound);
    if (!source) return;
    const auto slot = static_cast<std::size_t>(Slot(RequestedSound));
    WantedFadeDirection[slot] = Directions::None;
    source->Stop();
    // Cancels a delayed play that is still waiting, as Delayed reads this flag after its wait.
    WantSoundPlayed[slot] = false;
}

void SoundManager::StopSound(AudioSource* Sound) {
    if (!Sound) return;
    Sound->Stop();
    // Being disabled also tells a waiting DelayedSource not to play.
    Sound->SetEnabled(false);
}

void SoundManager::PauseSound(SoundList RequestedSound) {
    if (AudioSource* source = Source(RequestedSound)) source->Pause();
}

void SoundManager::UnPauseSound(SoundList RequestedSound) {
    if (AudioSource* source = Source(RequestedSound)) source->UnPause();
}

void SoundManager::AdjustSound(SoundList RequestedSound, float Pitch, float Volume) {
    AudioSource* source = Source(RequestedSound);
    if (!source) return;
    source->pitch = Pitch;
    source->volume = Volume;
}

void SoundManager::AdjustSound(SoundList RequestedSound, float Pitch, float Volume, bool Loop) {
    AudioSource* source = Source(RequestedSound);
    if (!source) return;
    source->loop = Loop;
    source->pitch = Pitch;
    source->volume = Volume;
}

void SoundManager::PlaySoundDelayed(SoundList RequestedSound, float Pitch, float Volume, bool Loop,
                                    float Delay) {
    if (!Source(RequestedSound)) return;
    WantSoundPlayed[static_cast<std::size_t>(Slot(RequestedSound))] = true;
    StartCoroutine(Delayed(RequestedSound, Pitch, Volume, Loop, Delay));
}

Routine SoundManager::Delayed(SoundList sound, float Pitch, float Volume, bool Loop, float Delay) {
    co_await WaitForSeconds(Delay);
    // Looked up again because the lists may have changed during the wait.
    const int slot = Slot(sound);
    if (slot >= 0 && WantSoundPlayed[static_cast<std::size_t>(slot)]) PlaySound(sound, Pitch, Volume, Loop);
}

void SoundManager::PlaySoundDelayed(AudioSource* Sound, float Pitch, float Volume, bool Loop, float Delay) {
    if (!Sound) return;
    Sound->SetEnabled(true);
    StartCoroutine(DelayedSource(Ref<AudioSource>(Sound), Pitch, Volume, Loop, Delay));
}

Routine SoundManager::DelayedSource(Ref<AudioSource> source, float Pitch, float Volume, bool Loop,
                                    float Delay) {
    co_await WaitForSeconds(Delay);
    if (source && source->enabled()) PlaySound(source.get(), Pitch, Volume, Loop);
}

void SoundManager::FadeInAudio(SoundList RequestedSound, float Pitch, float, bool Loop) {
    AudioSource* source = Source(RequestedSound);
    if (!source) return;
    // A silent sound starts at volume 0, while one already playing rises from where it is: a
    // fade-out caught at 0.4 turns round at 0.4.
    if (!source->isPlaying()) PlaySound(RequestedSound, Pitch, 0.0f, Loop);
    StartCoroutine(Fade(RequestedSound, false, false));
}

void SoundManager::FadeOutAudio(SoundList RequestedSound, bool StopWhenDone) {
    AudioSource* source = Source(RequestedSound);
    if (source && source->isPlaying()) StartCoroutine(Fade(RequestedSound, true, StopWhenDone));
}

Routine SoundManager::Fade(SoundList sound, bool FadeOut, bool StopWhenDone) {
    // The cast relies on both callers having found a source first, which rules out -1.
    const auto slot = static_cast<std::size_t>(Slot(sound));
    const Directions mine = FadeOut ? Directions::Out : Directions::In;
    WantedFadeDirection[slot] = mine;
    AudioSource* source = Source(sound);
    float volume = source ? source->volume : 0.0f;
    while (FadeOut ? volume > 0.0f : volume < 1.0f) {
        // A play, a stop or another fade took the sound over.
        if (WantedFadeDirection[slot] != mine) co_return;
        // Unscaled time keeps the fade at the same speed while the game is slowed or paused. A
        // FadeRate of 2 would cross the full range in half a second.
        const float step = FadeRate * Time::unscaledDeltaTime();
        // The clamp makes the volume land exactly on 0 or 1, which ends the loop.
        volume = std::clamp(FadeOut ? volume - step : volume + step, 0.0f, 1.0f);
        AdjustSound(sound, 1.0f, volume);
        co_await NextFrame{};
    }
    // Checked once more because the sound can be taken over during the last wait, when the loop
    // condition has already failed. Without this, a sound just restarted could be stopped below.
    if (WantedFadeDirection[slot] != mine) co_return;
    if (StopWhenDone) {
        if (AudioSource* s = Source(sound)) s->Stop();
    }
    WantedFadeDirection[slot] = Directions::None;
}

SoundManager::Directions SoundManager::GetWantedFadeDirection(SoundList RequestedSound) const {
    const int slot = Slot(RequestedSound);
    return slot < 0 ? Directions::None : WantedFadeDirection[static_cast<std::size_t>(slot)];
}

void SoundManager::SetMasterVolume(float decibels) {
    if (MainAudioMixer) MainAudioMixer->SetFloat("MasterVolume", decibels);
}

void SoundManager::TempMuteSound() {
    SetMasterVolume(MutedDecibels);
}

void SoundManager::TempUnmuteSound() {
    SetMasterVolume(0.0f);
}

void SoundManager::UpdateSettings() {
    const SaveDataManager* save = SaveDataManager::Instance;
    // Without a save manager, sound counts as enabled.
    const bool enabled = save ? save->PlayerSettings.SoundEnabled : true;
    // Writes the same mixer value as the temporary mute and unmute, so whichever call comes last
    // decides.
    SetMasterVolume(enabled ? 0.0f : MutedDecibels);
}

}  // namespace game
