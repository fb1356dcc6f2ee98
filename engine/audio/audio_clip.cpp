/*
 * Keeps sound as 16-bit samples, either given up front or made on demand by a callback. Each
 * Create overload passes CheckShape before it builds a clip, so a bad shape ends in a logged error
 * and null. A clip with a maker starts empty: pcm16 fills it on first use, ReleaseSamples empties
 * it, and the next read makes it again. data reads through pcm16, so it can trigger the making
 * too.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.hpp"

namespace engine {

namespace {

// The first fault found is the one reported. The channel test must come first because later tests
// divide by that count.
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

// Changes the passed vector in place: samples that are not finite are zeroed before conversion.
std::vector<std::int16_t> ToPcm16(const std::string& name, std::vector<float>& samples) {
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
    // Clamping comes before the narrowing cast because 1.0 scales to 32768, one more than 16 bits
    // hold, and becomes 32767; -1.0 fits exactly as -32768.
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(samples[i] * 32768.0f, -32768.0f, 32767.0f)));
    return pcm;
}

}  // namespace

// Members initialise in declaration order, not list order, so frames must be declared before pcm,
// which moves samplesIn away.
AudioClip::AudioClip(Token, std::string clipName, std::vector<std::int16_t> samplesIn, int channelCount,
                     int sampleRate)
    : name(std::move(clipName)),
      channels(channelCount),
      frequency(sampleRate),
      frames(static_cast<int>(samplesIn.size()) / channelCount),
      pcm(std::move(samplesIn)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    if (!CheckShape(name, samples.size(), channels, frequency)) return nullptr;
    std::vector<std::int16_t> pcm = ToPcm16(name, samples);
    return std::make_shared<AudioClip>(Token{}, std::move(name), std::move(pcm), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency, int frames,
                                             Maker make) {
    // Frames of zero or less give a count of 0, which CheckShape rejects as no samples. 1000
    // stereo frames give 2000.
    const std::size_t count = frames > 0 ? static_cast<std::size_t>(frames) * (channels == 2 ? 2u : 1u) : 0;
    if (!CheckShape(name, count, channels, frequency)) return nullptr;
    if (!make) {
        Debug::LogError("AudioClip::Create '" + name + "': no maker");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(Token{}, std::move(name), std::vector<std::int16_t>(), channels,
                                            frequency);
    // The constructor derived 0 frames from the empty vector; the real length is set here, so it
    // is known before any sample is made.
    clip->frames = frames;
    clip->maker = std::move(make);
    return clip;
}

const std::vector<std::int16_t>& AudioClip::pcm16() const {
    if (pcm.empty() && maker) {
        std::vector<float> made = maker();
        const std::size_t want = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
        if (made.size() != want) {
            Debug::LogError("AudioClip '" + name + "': its maker gave " + std::to_string(made.size()) +
                            " samples for " + std::to_string(want));
            // Pads a short result with silence or cuts a long one, so the samples keep matching
            // the declared frames.
            made.resize(want, 0.0f);
        }
        pcm = ToPcm16(name, made);
    }
    return pcm;
}

bool AudioClip::ReleaseSamples() {
    // Without a maker the samples could not be recreated, so they are kept and false is returned.
    if (!maker) return false;
    // Swapping with a temporary frees the memory, whereas clear() would keep the capacity.
    std::vector<std::int16_t>().swap(pcm);
    return true;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<std::int16_t> samples,
                                             int channels, int frequency) {
    if (!CheckShape(name, samples.size(), channels, frequency)) return nullptr;
    return std::make_shared<AudioClip>(Token{}, std::move(name), std::move(samples), channels, frequency);
}

std::vector<float> AudioClip::data() const {
    const std::vector<std::int16_t>& pcm = pcm16();
    std::vector<float> out(pcm.size());
    // Reverses the scale of ToPcm16: 16384 becomes 0.5 and -32768 becomes -1.0, while the top
    // value 32767 stays just under 1.
    for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return out;
}

}  // namespace engine
