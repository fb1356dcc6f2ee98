#pragma once
// PCM sound data shared by every source that plays it. Immutable once made,
// so a device may upload it once and keep it for as long as the clip lives.
// Kept as 16-bit samples: half the memory of floats, and what a device plays.
// A clip given a maker instead of samples (the synthesised sounds) makes them
// the first time they are read, and may let them go once a device holds its
// own copy: it makes the same samples again if they are read after that.
#include <cstdint>
#include <functional>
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
    // Interleaved samples in -1 ... 1, `frames` sample frames of them, made
    // when first read. A maker that gives another count is logged; its
    // samples are cut or filled with silence to the count.
    using Maker = std::function<std::vector<float>()>;
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency, int frames,
                                             Maker make);

    AudioClip(Token, std::string clipName, std::vector<std::int16_t> pcm, int channelCount, int sampleRate);

    std::string name;
    const int channels;
    const int frequency;

    // Length in sample frames (one sample per channel each).
    int samples() const { return frames; }
    // Length in seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(samples()) / frequency; }
    // Interleaved samples as floats (a copy: sample n is pcm16()[n] / 32768).
    std::vector<float> data() const;
    // Interleaved samples as kept (made first when the clip has a maker and holds none).
    const std::vector<std::int16_t>& pcm16() const;
    // Lets the samples go if the maker can make them again; whether they went.
    bool ReleaseSamples();
    bool holdsSamples() const { return !pcm.empty(); }

    static constexpr int MaxFrequency = 384000;

private:
    int frames;
    Maker maker;
    mutable std::vector<std::int16_t> pcm;
};

}  // namespace engine
