#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.hpp"

namespace engine {

namespace {

bool CheckShape(const std::string& name, std::size_t count, int channels, int frequency) {
    const char* fault = nullptr;
    if (channels != 1 && channels != 2) {
        fault = "channels must be 1 or 2";
    } else if (frequency <= 0 || frequency > AudioClip::MaxFrequency) {
        fault = "frequency is out of range";
    } else if (count == 0) {
        fault = "no samples";
    } else if (count % static_cast<std::size_t>(channels) != 0) {
        fault = "the sample count is not a multiple of the channel count";
    } else if (count / static_cast<std::size_t>(channels) > 0x7fffffffu) {
        fault = "too many samples";
    }
    if (!fault) return true;
    Debug::LogError("AudioClip::Create '" + name + "': " + fault);
    return false;
}

}  // namespace

AudioClip::AudioClip(Token, std::string clipName, std::vector<std::int16_t> samplesIn, int channelCount,
                     int sampleRate)
    : name(std::move(clipName)), channels(channelCount), frequency(sampleRate), pcm(std::move(samplesIn)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    if (!CheckShape(name, samples.size(), channels, frequency)) return nullptr;
    // One NaN would poison the whole mix it is summed into.
    std::size_t bad = 0;
    for (float& s : samples) {
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++bad;
        }
    }
    if (bad) {
        Debug::LogWarning("AudioClip::Create '" + name + "': " + std::to_string(bad) +
                          " samples were not finite and became silence");
    }
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(samples[i] * 32768.0f, -32768.0f, 32767.0f)));
    return std::make_shared<AudioClip>(Token{}, std::move(name), std::move(pcm), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<std::int16_t> samples,
                                             int channels, int frequency) {
    if (!CheckShape(name, samples.size(), channels, frequency)) return nullptr;
    return std::make_shared<AudioClip>(Token{}, std::move(name), std::move(samples), channels, frequency);
}

std::vector<float> AudioClip::data() const {
    std::vector<float> out(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return out;
}

}  // namespace engine
