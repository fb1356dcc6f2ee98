#pragma once
// Procedural clips, so the game needs no sound files. Every clip is mono at
// SampleRate with its peak at `amplitude`. Tones, engine notes and sirens hold
// a whole number of cycles, so they loop without a click; their frequency is
// moved by at most half a cycle over the clip's length to make that so.
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.hpp"

namespace engine {

enum class Waveform { Sine, Square, Saw, Triangle };
enum class NoiseColour { White, Pink, Brown };

class AudioSynth {
public:
    // The clips are engine notes, sirens, horns and noise with little above
    // 8 kHz: half the CD rate keeps them and halves their memory.
    static constexpr int SampleRate = 22050;
    static constexpr float DefaultAmplitude = 0.5f;

    // Attack, decay and release in seconds; sustain a level 0 ... 1. When the
    // three times exceed the clip they are shortened in proportion.
    struct Adsr {
        float Attack = 0.01f;
        float Decay = 0.05f;
        float Sustain = 0.8f;
        float Release = 0.05f;
    };

    static std::shared_ptr<AudioClip> Tone(float frequency, float seconds, Waveform shape = Waveform::Sine,
                                           float amplitude = DefaultAmplitude);
    // Frequency glides linearly from `startFrequency` to `endFrequency`.
    static std::shared_ptr<AudioClip> Sweep(float startFrequency, float endFrequency, float seconds,
                                            Waveform shape = Waveform::Sine,
                                            float amplitude = DefaultAmplitude);
    // The same seed gives the same noise.
    static std::shared_ptr<AudioClip> NoiseBurst(float seconds, NoiseColour colour = NoiseColour::White,
                                                 float amplitude = DefaultAmplitude, std::uint32_t seed = 1);
    // A copy of `clip` shaped by the envelope; nullptr for no clip.
    static std::shared_ptr<AudioClip> Envelope(const std::shared_ptr<AudioClip>& clip, const Adsr& adsr);
    // A steady engine tone: `harmonics` partials over `baseFrequency`, each
    // weaker than the last, for a source that loops and bends its pitch.
    static std::shared_ptr<AudioClip> EngineNote(float baseFrequency, int harmonics, float seconds,
                                                 float amplitude = DefaultAmplitude);

    // A two-tone car horn (a major third) with soft edges.
    static std::shared_ptr<AudioClip> Horn(float seconds = 0.5f, float frequency = 420.0f,
                                           float amplitude = DefaultAmplitude);
    // One loopable siren cycle rising from `lowFrequency` to `highFrequency` and back.
    static std::shared_ptr<AudioClip> SirenSweep(float lowFrequency, float highFrequency, float cycleSeconds,
                                                 float amplitude = DefaultAmplitude);
    // The slow siren wail and the fast yelp.
    static std::shared_ptr<AudioClip> SirenWail(float amplitude = DefaultAmplitude);
    static std::shared_ptr<AudioClip> SirenYelp(float amplitude = DefaultAmplitude);
    // A low, quickly dying knock for collisions.
    static std::shared_ptr<AudioClip> ImpactThud(float seconds = 0.4f, float amplitude = DefaultAmplitude);
};

}  // namespace engine
