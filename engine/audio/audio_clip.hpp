#pragma once
// PCM sound data shared by every source that plays it. Immutable once made,
// so a device may upload it once and keep it for as long as the clip lives.
// Kept as 16-bit samples: half the memory of floats, and what a device plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
    // Only Create makes clips; an explicit constructor keeps `{}` from naming it.
    struct Token {
        explicit Token() = default;
    };

public:
    // Interleaved samples in -1 ... 1 (clamped there, then rounded to 16 bits).
    // `channels` is 1 or 2, the sample count a non-zero multiple of it,
    // `frequency` in samples per second. Bad arguments give nullptr and a logged error.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);
    // 16-bit PCM, kept as it is.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<std::int16_t> samples,
                                             int channels, int frequency);

    AudioClip(Token, std::string clipName, std::vector<std::int16_t> pcm, int channelCount, int sampleRate);

    std::string name;
    const int channels;
    const int frequency;

    // Length in sample frames (one sample per channel each).
    int samples() const { return static_cast<int>(pcm.size()) / channels; }
    // Length in seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(samples()) / frequency; }
    // Interleaved samples as floats (a copy: sample n is pcm16()[n] / 32768).
    std::vector<float> data() const;
    // Interleaved samples as kept.
    const std::vector<std::int16_t>& pcm16() const { return pcm; }

    static constexpr int MaxFrequency = 384000;

private:
    std::vector<std::int16_t> pcm;
};

}  // namespace engine
