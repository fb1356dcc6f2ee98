/*
 * Makes the game's sounds from synthesised tones, sweeps and noise, and hangs them on the sound
 * manager as audio sources. Layered sounds go through Mixed, which allocates a silent buffer on
 * demand and lets a small function add notes to it at given times with MixIn. AddSources creates
 * one child object per sound and stores its source under the sound's enum value, which is how the
 * manager's list is indexed.
 */
#include "content/game/game_sounds.hpp"

#include <cmath>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/core/game_object.hpp"

namespace content {

using namespace engine;
using Sound = game::SoundManager::SoundList;

namespace {

// MixIn adds sample to sample without resampling, so clips and mixes must share this rate.
constexpr int Rate = AudioSynth::SampleRate;
constexpr float Pi = 3.14159265358979f;

// Adds `clip`'s samples into `mix` from `startSeconds` on, scaled by `gain`.
void MixIn(std::vector<float>& mix, const std::shared_ptr<AudioClip>& clip, float startSeconds, float gain) {
    // A missing clip leaves the mix unchanged, and samples that would run past the end of the mix
    // are dropped, not wrapped.
    if (!clip) return;
    const auto start = static_cast<std::size_t>(startSeconds * Rate);
    const std::vector<float>& data = clip->data();
    for (std::size_t i = 0; i < data.size() && start + i < mix.size(); ++i) mix[start + i] += data[i] * gain;
}

// A note of `seconds` with a soft attack and a gentle fade.
std::shared_ptr<AudioClip> Note(float frequency, float seconds, Waveform shape, float amplitude) {
    // The first value is fixed while the second and fourth grow with the note: 2 seconds give 0.6
    // and 0.8.
    return AudioSynth::Envelope(AudioSynth::Tone(frequency, seconds, shape, amplitude),
                                {0.01f, seconds * 0.3f, 0.6f, seconds * 0.4f});
}

// Note 69 is 440 Hz and twelve steps double the frequency, so 48 gives about 130.8 Hz.
float Midi(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// A mix of `seconds` made when it is first played (see AudioClip).
template <class Mix>
std::shared_ptr<AudioClip> Mixed(const char* name, float seconds, Mix mixIn) {
    const int frames = static_cast<int>(seconds * Rate);
    // Frames and the mixing function are captured by value because the lambda runs after this call
    // has returned; a mixing function must not refer to locals.
    return AudioClip::Create(name, 1, Rate, frames, [frames, mixIn] {
        std::vector<float> mix(static_cast<std::size_t>(frames), 0.0f);
        mixIn(mix);
        return mix;
    });
}

}  // namespace

std::shared_ptr<AudioClip> GameSounds::NotificationBeep() {
    return Mixed("NotificationBeep", 0.32f, [](std::vector<float>& mix) {
        // The second note starts as this one ends, at 0.12, and stops at 0.30, just inside the
        // 0.32 seconds.
        MixIn(mix, Note(880.0f, 0.12f, Waveform::Sine, 0.5f), 0.0f, 1.0f);
        MixIn(mix, Note(1318.5f, 0.18f, Waveform::Sine, 0.5f), 0.12f, 1.0f);
    });
}

std::shared_ptr<AudioClip> GameSounds::MenuMusic() {
    // C - A minor - F - G, two seconds a bar: a bass note per bar and an
    // eighth-note arpeggio over it.
    constexpr float Bar = 2.0f;
    return Mixed("MenuMusic", 4 * Bar, [](std::vector<float>& mix) {
        const int roots[4] = {48, 45, 41, 43};
        const bool minor[4] = {false, true, false, false};
        for (int bar = 0; bar < 4; ++bar) {
            const float at = static_cast<float>(bar) * Bar;
            MixIn(mix, Note(Midi(roots[bar]), Bar, Waveform::Triangle, 0.35f), at, 1.0f);
            const int third = minor[bar] ? 3 : 4;
            // Offsets in semitones above the bass note. In the A minor bar, root 45 gives 57, 60,
            // 64 and 69, played twice to fill eight steps.
            const int chord[4] = {12, 12 + third, 19, 24};
            for (int step = 0; step < 8; ++step) {
                const int pitch = roots[bar] + chord[step % 4];
                MixIn(mix, Note(Midi(pitch), 0.24f, Waveform::Square, 0.08f),
                      at + static_cast<float>(step) * 0.25f, 1.0f);
            }
        }
    });
}

std::shared_ptr<AudioClip> GameSounds::WaterSplash() {
    auto noise = AudioSynth::NoiseBurst(0.9f, NoiseColour::Pink, 0.6f, 7);
    return AudioSynth::Envelope(noise, {0.02f, 0.25f, 0.35f, 0.6f});
}

std::shared_ptr<AudioClip> GameSounds::SirenStinger() {
    // A quick rising whoop that ends in a short hold.
    return Mixed("SirenStinger", 0.7f, [](std::vector<float>& mix) {
        MixIn(mix,
              AudioSynth::Envelope(AudioSynth::Sweep(450.0f, 1500.0f, 0.45f, Waveform::Saw, 0.4f),
                                   {0.01f, 0.05f, 0.9f, 0.02f}),
              0.0f, 1.0f);
        // Takes over at 0.45 seconds on the 1500 Hz the sweep has just reached, and ends exactly
        // at 0.7.
        MixIn(mix, Note(1500.0f, 0.25f, Waveform::Saw, 0.4f), 0.45f, 1.0f);
    });
}

void GameSounds::AddSources(Scene& scene, GameObject* parent, game::SoundManager& manager) {
    // Sized to the WingIn value plus one, so a sound with a higher value would index past the end.
    // Sounds not added below keep an empty reference.
    manager.SourceList.assign(static_cast<std::size_t>(Sound::WingIn) + 1, Ref<AudioSource>());
    auto add = [&](Sound sound, const char* name, std::shared_ptr<AudioClip> clip) {
        GameObject* go = scene.CreateGameObject(name, parent->transform());
        auto* source = go->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->playOnAwake = false;
        manager.SourceList[static_cast<std::size_t>(sound)] = source;
    };
    add(Sound::WaterSplash, "Water Splash", WaterSplash());
    add(Sound::SirenStinger, "Siren Stinger", SirenStinger());
    add(Sound::SirenWail, "Siren Wail", AudioSynth::SirenWail());
    add(Sound::SirenYelp, "Siren Yelp", AudioSynth::SirenYelp());
    add(Sound::NotificationBeep, "Notification Beep", NotificationBeep());
    add(Sound::MenuMusic, "Menu Music", MenuMusic());
}

}  // namespace content
