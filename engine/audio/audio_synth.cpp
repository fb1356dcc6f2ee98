/*
 * Synthesises mono sound effects from oscillators, seeded noise and envelopes, and reshapes
 * existing clips. Each public function checks its arguments at once, returning nullptr on bad
 * ones, but only wraps the sample work in a lambda that the clip runs when its samples are read.
 * Those lambdas capture their inputs by value and start from fresh state, so a clip that released
 * its samples gets the same ones back. For the sounds made through Later, a final Normalise sets
 * the peak, so the mixing inside a generator only decides proportions.
 */
#include "engine/audio/audio_synth.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"

namespace engine {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr double Rate = AudioSynth::SampleRate;
constexpr float MaxSeconds = 600.0f;

std::string Hz(float f) {
    return std::to_string(static_cast<int>(std::lround(f))) + " Hz";
}

// Frames for a duration, or 0 (logged) when it is not a sensible length.
int Frames(float seconds, const char* operation) {
    // The negated comparison rejects NaN along with zero and negative lengths.
    if (!(seconds > 0.0f) || seconds > MaxSeconds) {
        Debug::LogError(std::string("AudioSynth::") + operation +
                        ": the length must be above 0 and at most " +
                        std::to_string(static_cast<int>(MaxSeconds)) + " seconds");
        return 0;
    }
    // A very short but valid length still gives one frame, because 0 is what callers take as
    // failure.
    return std::max(1, static_cast<int>(std::lround(seconds * Rate)));
}

bool Audible(float frequency, const char* operation) {
    // Frequencies from half the sample rate up cannot be represented and would fold back as other
    // tones. NaN fails both comparisons and is refused too.
    if (frequency > 0.0f && frequency < Rate / 2) return true;
    Debug::LogError(std::string("AudioSynth::") + operation + ": frequency " + std::to_string(frequency) +
                    " is outside 0 ... " + std::to_string(AudioSynth::SampleRate / 2) + " Hz");
    return false;
}

float Level(float amplitude) {
    return std::isfinite(amplitude) ? std::clamp(amplitude, 0.0f, 1.0f) : 0.0f;
}

// Smooths the jump of a square or saw edge over one sample, which keeps
// their upper partials from folding back as audible aliases.
double PolyBlep(double t, double dt) {
    // Here t is the phase and dt the phase step, so only samples within one step of the wrap are
    // changed. At t = 0.25 dt the result is -0.5625, and at the same distance before the wrap it
    // is +0.5625. A square edge from -1 to 1 thus passes through -0.4375 and 0.4375.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One sample of a waveform at `phase` (in cycles, 0 ... 1) advancing `dt` cycles a sample.
double Wave(Waveform shape, double phase, double dt) {
    switch (shape) {
        case Waveform::Sine:
            return std::sin(TwoPi * phase);
        case Waveform::Square: {
            double v = phase < 0.5 ? 1.0 : -1.0;
            // The rising edge lies at phase 0 and the falling one at 0.5, so the second correction
            // is shifted by half a cycle and has the opposite sign.
            return v + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
        }
        case Waveform::Saw:
            // The saw drops from 1 to -1 at the wrap, hence the subtraction: at phase 0 it gives
            // -1 + 1 = 0, the middle of the jump.
            return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Waveform::Triangle:
            // Starts at 1, reaches -1 at half a cycle and returns. It has corners but no jumps, so
            // it needs no edge correction.
            return 4.0 * std::fabs(phase - 0.5) - 1.0;
    }
    return 0.0;
}

// Runs an oscillator whose frequency at frame n is frequencyAt(n). With
// wholeCycles the frequencies are scaled so the clip ends on the phase it
// began with, and so loops seamlessly.
template <class FrequencyAt>
std::vector<float> Oscillate(int frames, Waveform shape, FrequencyAt frequencyAt, bool wholeCycles) {
    // Each frame's frequency once: both passes read it.
    std::vector<double> frequency(static_cast<std::size_t>(frames));
    for (int n = 0; n < frames; ++n) frequency[static_cast<std::size_t>(n)] = frequencyAt(n);
    double scale = 1.0;
    if (wholeCycles) {
        double cycles = 0.0;
        for (double f : frequency) cycles += f / Rate;
        // A clip of 2.4 cycles is scaled by 2 / 2.4 to hold exactly 2, and one of 0.3 cycles is
        // raised to 1. This shifts the pitch slightly, most noticeably in short clips. The
        // frequencies must sum to more than 0, or the division fails.
        scale = std::max(1.0, std::round(cycles)) / cycles;
    }
    std::vector<float> out(static_cast<std::size_t>(frames));
    double phase = 0.0;
    for (int n = 0; n < frames; ++n) {
        const double dt = frequency[static_cast<std::size_t>(n)] * scale / Rate;
        out[static_cast<std::size_t>(n)] = static_cast<float>(Wave(shape, phase, dt));
        phase += dt;
        // Keeps the phase within one cycle, as Wave and PolyBlep expect.
        phase -= std::floor(phase);
    }
    return out;
}

void Normalise(std::vector<float>& samples, float amplitude) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // Silence has no peak to scale by, and dividing by it would fill the clip with NaN.
    if (peak <= 0.0f) return;
    // Quiet sounds are raised as well as loud ones lowered: a peak of 0.25 with amplitude 0.5
    // gives a factor of 2.
    const float k = amplitude / peak;
    for (float& s : samples) s *= k;
}

void ApplyAdsr(std::vector<float>& samples, int channels, int frequency, const AudioSynth::Adsr& adsr) {
    const long frames = static_cast<long>(samples.size()) / channels;
    auto toFrames = [&](float seconds) {
        return std::isfinite(seconds) && seconds > 0.0f ? std::lround(seconds * frequency) : 0L;
    };
    long a = toFrames(adsr.Attack), d = toFrames(adsr.Decay), r = toFrames(adsr.Release);
    // Stages too long for the clip shrink in proportion: 100, 50 and 50 frames in a 100-frame clip
    // become 50, 25 and 25. Truncating keeps their sum within the clip, so releaseStart cannot go
    // negative.
    if (a + d + r > frames) {
        const double fit = static_cast<double>(frames) / static_cast<double>(a + d + r);
        a = static_cast<long>(a * fit);
        d = static_cast<long>(d * fit);
        r = static_cast<long>(r * fit);
    }
    const double sustain = std::isfinite(adsr.Sustain) ? std::clamp(adsr.Sustain, 0.0f, 1.0f) : 0.0;
    // The level before any release. A stage of zero frames never meets its condition, so its
    // division by zero is not reached.
    auto held = [&](long n) {
        if (n < a) return static_cast<double>(n) / static_cast<double>(a);
        if (n < a + d) return 1.0 - (1.0 - sustain) * static_cast<double>(n - a) / static_cast<double>(d);
        return sustain;
    };
    const long releaseStart = frames - r;
    // The release falls from the level actually reached, so a clip with no room for its sustain
    // does not jump when the release begins.
    const double releaseFrom = held(releaseStart);
    for (long n = 0; n < frames; ++n) {
        double level = held(n);
        if (n >= releaseStart) {
            // Dividing by r - 1 brings the last frame to exactly 0: a release of 5 frames is
            // multiplied by 1, 0.75, 0.5, 0.25 and 0. A single-frame release goes straight to 0
            // and avoids dividing by zero.
            level =
                r > 1 ? releaseFrom * static_cast<double>(frames - 1 - n) / static_cast<double>(r - 1) : 0.0;
        }
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(n * channels + c)] *= static_cast<float>(level);
    }
}

// A clip of `frames` whose samples `make` gives when they are read, peaking at `amplitude`.
template <class Make>
std::shared_ptr<AudioClip> Later(std::string name, int frames, float amplitude, Make make) {
    return AudioClip::Create(std::move(name), 1, AudioSynth::SampleRate, frames,
                             [make, level = Level(amplitude)] {
                                 std::vector<float> samples = make();
                                 Normalise(samples, level);
                                 return samples;
                             });
}

std::vector<float> Noise(int frames, NoiseColour colour, std::uint32_t seed) {
    // An all-zero state would stay zero under xorshift and give a constant -1, so seed 0 is
    // replaced by 1 and sounds the same as seed 1.
    std::uint32_t state = seed ? seed : 1u;
    auto white = [&] {  // xorshift32: the same numbers on every platform
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2 to the 31 maps the 32-bit state to 0 ... 2, and the subtraction centres it
        // on zero.
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    };
    std::vector<float> samples(static_cast<std::size_t>(frames));
    double b0 = 0, b1 = 0, b2 = 0;
    for (float& s : samples) {
        const double w = white();
        switch (colour) {
            case NoiseColour::White:
                s = static_cast<float>(w);
                break;
            case NoiseColour::Pink:  // three leaky integrators approximate -3 dB per octave
                b0 = 0.99765 * b0 + w * 0.0990460;
                b1 = 0.96300 * b1 + w * 0.2965164;
                b2 = 0.57000 * b2 + w * 1.0526913;
                s = static_cast<float>(b0 + b1 + b2 + w * 0.1848);
                break;
            case NoiseColour::Brown:  // one leaky integrator: -6 dB per octave
                b0 = (b0 + 0.02 * w) / 1.02;
                s = static_cast<float>(b0);
                break;
        }
    }
    return samples;
}

}  // namespace

std::shared_ptr<AudioClip> AudioSynth::Tone(float frequency, float seconds, Waveform shape, float amplitude) {
    const int frames = Frames(seconds, "Tone");
    if (!frames || !Audible(frequency, "Tone")) return nullptr;
    // Whole cycles are requested so the tone loops without a click: 100.4 Hz over one second comes
    // out as 100 cycles.
    return Later("Tone " + Hz(frequency), frames, amplitude, [=] {
        return Oscillate(
            frames, shape, [&](int) { return static_cast<double>(frequency); }, true);
    });
}

std::shared_ptr<AudioClip> AudioSynth::Sweep(float startFrequency, float endFrequency, float seconds,
                                             Waveform shape, float amplitude) {
    const int frames = Frames(seconds, "Sweep");
    if (!frames || !Audible(startFrequency, "Sweep") || !Audible(endFrequency, "Sweep")) return nullptr;
    // Counts the steps between frames, so the last frame lands exactly on endFrequency. A
    // single-frame clip uses 1 to avoid dividing by zero.
    const double span = frames > 1 ? frames - 1 : 1;
    return Later("Sweep " + Hz(startFrequency) + " to " + Hz(endFrequency), frames, amplitude, [=] {
        return Oscillate(
            frames, shape,
            [&](int n) { return startFrequency + (endFrequency - startFrequency) * (n / span); }, false);
    });
}

std::shared_ptr<AudioClip> AudioSynth::NoiseBurst(float seconds, NoiseColour colour, float amplitude,
                                                  std::uint32_t seed) {
    const int frames = Frames(seconds, "NoiseBurst");
    if (!frames) return nullptr;
    // Indexed by the enumerator's value, so the order must match NoiseColour.
    static const char* names[] = {"white", "pink", "brown"};
    return Later(std::string("Noise ") + names[static_cast<int>(colour)], frames, amplitude,
                 [=] { return Noise(frames, colour, seed); });
}

std::shared_ptr<AudioClip> AudioSynth::Envelope(const std::shared_ptr<AudioClip>& clip, const Adsr& adsr) {
    if (!clip) {
        Debug::LogError("AudioSynth::Envelope: no clip");
        return nullptr;
    }
    // The lambda holds a shared pointer to the source clip, keeping it alive as long as the new
    // clip may need to make its samples again.
    return AudioClip::Create(clip->name + " (envelope)", clip->channels, clip->frequency, clip->samples(),
                             [clip, adsr] {
                                 // This is a copy, so shaping it leaves the source clip's own
                                 // samples as they were.
                                 std::vector<float> samples = clip->data();
                                 clip->ReleaseSamples();  // only this clip's maker reads them
                                 ApplyAdsr(samples, clip->channels, clip->frequency, adsr);
                                 return samples;
                             });
}

std::shared_ptr<AudioClip> AudioSynth::EngineNote(float baseFrequency, int harmonics, float seconds,
                                                  float amplitude) {
    const int frames = Frames(seconds, "EngineNote");
    if (!frames || !Audible(baseFrequency, "EngineNote")) return nullptr;
    if (harmonics < 1) {
        Debug::LogError("AudioSynth::EngineNote: at least one harmonic is needed");
        return nullptr;
    }
    return Later("EngineNote " + Hz(baseFrequency), frames, amplitude, [=] {
        // Whole cycles of the base in the clip; every harmonic is then whole too.
        const long cycles = std::max(1L, std::lround(baseFrequency * frames / Rate));
        std::vector<float> samples(static_cast<std::size_t>(frames), 0.0f);
        // Harmonic h at frame n stands at (cycles * h * n) mod frames of one turn:
        // one table of the turn serves every harmonic, shifted by its phase as
        // sin(a + p) = sin a cos p + cos a sin p.
        std::vector<double> sine(static_cast<std::size_t>(frames)), cosine(static_cast<std::size_t>(frames));
        for (int k = 0; k < frames; ++k) {
            sine[static_cast<std::size_t>(k)] = std::sin(TwoPi * k / frames);
            cosine[static_cast<std::size_t>(k)] = std::cos(TwoPi * k / frames);
        }
        // Stops at the first harmonic that would reach half the sample rate, so a large count adds
        // no aliased partials.
        for (int h = 1; h <= harmonics && cycles * h * Rate / frames < Rate / 2; ++h) {
            const double weight = 1.0 / h;
            const double phase = 0.9 * h;  // spread phases keep the peak low
            // Weight and phase are folded into two factors, leaving table lookups and two products
            // for each sample. Harmonic 2 has half the strength of the base, harmonic 3 a third.
            const double cp = weight * std::cos(phase), sp = weight * std::sin(phase);
            // With 100 frames, 3 cycles and h = 2 the step is 6: k runs 0, 6 ... 96 and then 102
            // wraps to 2. As the step is below the frame count, one subtraction is enough to wrap.
            const long step = (cycles * h) % frames;
            long k = 0;
            for (int n = 0; n < frames; ++n) {
                const auto i = static_cast<std::size_t>(k);
                samples[static_cast<std::size_t>(n)] += static_cast<float>(sine[i] * cp + cosine[i] * sp);
                k += step;
                if (k >= frames) k -= frames;
            }
        }
        return samples;
    });
}

std::shared_ptr<AudioClip> AudioSynth::Horn(float seconds, float frequency, float amplitude) {
    const int frames = Frames(seconds, "Horn");
    // Checking the upper of the two tones is enough, since the lower one is then in range too.
    if (!frames || !Audible(frequency * 1.25f, "Horn")) return nullptr;
    return Later("Horn", frames, amplitude, [=] {
        auto low = Oscillate(
            frames, Waveform::Square, [&](int) { return static_cast<double>(frequency); }, false);
        auto high = Oscillate(
            frames, Waveform::Square, [&](int) { return frequency * 1.25; }, false);
        // Averages two square waves a ratio of 5 to 4 apart, such as 400 and 500 Hz.
        for (std::size_t i = 0; i < low.size(); ++i) low[i] = 0.5f * (low[i] + high[i]);
        ApplyAdsr(low, 1, SampleRate, Adsr{0.01f, 0.04f, 0.85f, 0.05f});
        return low;
    });
}

std::shared_ptr<AudioClip> AudioSynth::SirenSweep(float lowFrequency, float highFrequency, float cycleSeconds,
                                                  float amplitude) {
    const int frames = Frames(cycleSeconds, "SirenSweep");
    if (!frames || !Audible(lowFrequency, "SirenSweep") || !Audible(highFrequency, "SirenSweep"))
        return nullptr;
    return Later("Siren " + Hz(lowFrequency) + " to " + Hz(highFrequency), frames, amplitude, [=] {
        return Oscillate(
            frames, Waveform::Triangle,
            [&](int n) {
                // Rises smoothly from 0 to 1 at mid-clip and back, so 600 to 1300 Hz passes 950 Hz
                // at a quarter and peaks at half. Dividing by frames makes the frame after the
                // last equal the first, so the pitch loops without a step.
                const double rise = 0.5 - 0.5 * std::cos(TwoPi * n / frames);
                return lowFrequency + (highFrequency - lowFrequency) * rise;
            },
            true);
    });
}

std::shared_ptr<AudioClip> AudioSynth::SirenWail(float amplitude) {
    auto clip = SirenSweep(600.0f, 1300.0f, 4.0f, amplitude);
    if (clip) clip->name = "SirenWail";
    return clip;
}

std::shared_ptr<AudioClip> AudioSynth::SirenYelp(float amplitude) {
    auto clip = SirenSweep(700.0f, 1600.0f, 0.32f, amplitude);
    if (clip) clip->name = "SirenYelp";
    return clip;
}

std::shared_ptr<AudioClip> AudioSynth::ImpactThud(float seconds, float amplitude) {
    const int frames = Frames(seconds, "ImpactThud");
    if (!frames) return nullptr;
    // A knock falling from 120 Hz to 40 Hz over a bed of brown noise, dying fast.
    return Later("ImpactThud", frames, amplitude, [=] {
        // The exponential starts at 120 Hz, is near 44 Hz halfway and ends just above 40 Hz.
        auto knock = Oscillate(
            frames, Waveform::Sine, [&](int n) { return 40.0 + 80.0 * std::exp(-6.0 * n / frames); }, false);
        // The fixed seed gives every thud of the same length the same rumble.
        std::vector<float> rumble = Noise(frames, NoiseColour::Brown, 7);
        // Brings the noise to full scale first, so that the 0.5 below means half the knock's
        // strength whatever level the filter left.
        Normalise(rumble, 1.0f);
        for (int n = 0; n < frames; ++n) {
            // Down to about 0.018 halfway through and 0.0003 at the end. It is relative to the
            // clip's length, so a longer thud also dies more slowly.
            const double decay = std::exp(-8.0 * n / frames);
            const auto i = static_cast<std::size_t>(n);
            knock[i] = static_cast<float>((knock[i] + 0.5 * rumble[i]) * decay);
        }
        ApplyAdsr(knock, 1, SampleRate, Adsr{0.002f, 0.0f, 1.0f, 0.01f});
        return knock;
    });
}

}  // namespace engine
