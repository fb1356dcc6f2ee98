/*
 * Keeps the play state of each source as a list of voices and registers every source in one shared
 * list for the device to walk. Play puts the source's own clip at the front, while PlayOneShot
 * appends to the back, so a look at the first voice tells whether the own clip is sounding.
 * Advance moves the positions and drops finished voices; the gain functions only compute levels
 * and change nothing.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/debug.hpp"
#include "engine/math/mathf.hpp"

namespace engine {

namespace {
std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}

// Ids start at 1, so the default 0 of an AudioVoice is never handed out.
std::uint64_t NextVoiceId() {
    static std::uint64_t next = 0;
    return ++next;
}

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
}  // namespace

AudioSource::AudioSource() {
    Registry().push_back(this);
}

AudioSource::~AudioSource() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<AudioSource*>& AudioSource::All() {
    return Registry();
}

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    Debug::LogWarning(std::string("AudioSource.") + operation + ": the source on '" + name() +
                      "' is disabled or inactive and cannot play");
    return false;
}

void AudioSource::Play() {
    if (!clip || !CanPlay("Play")) return;
    // Only the source's own voice is replaced; one-shots already sounding carry on.
    if (!playing.empty() && !playing.front().oneShot) playing.erase(playing.begin());
    playing.insert(playing.begin(), AudioVoice{clip, 0.0, 1.0f, false, NextVoiceId()});
    paused = false;
}

void AudioSource::Stop() {
    playing.clear();
    paused = false;
}

void AudioSource::Pause() {
    // Ignored when nothing sounds: PlayOneShot does not clear the flag, so a later one-shot would
    // start frozen.
    if (!playing.empty()) paused = true;
}

void AudioSource::UnPause() {
    paused = false;
}

bool AudioSource::isPlaying() const {
    return !paused && !playing.empty();
}

float AudioSource::time() const {
    if (playing.empty() || playing.front().oneShot) return 0.0f;
    return static_cast<float>(playing.front().position);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Debug::LogWarning("AudioSource.PlayOneShot on '" + name() + "' was given no clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    playing.push_back(
        AudioVoice{std::move(oneShotClip), 0.0, std::max(0.0f, Finite(volumeScale)), true, NextVoiceId()});
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Advance(double seconds) {
    if (paused || AudioListener::pause || playing.empty()) return;
    const double step = seconds * effectivePitch();
    // Also stops on a NaN step, which would otherwise spoil every position.
    if (!(step > 0.0)) return;
    for (std::size_t i = 0; i < playing.size();) {
        AudioVoice& v = playing[i];
        const double length = v.clip->lengthSeconds();
        v.position += step;
        if (v.position < length) {
            ++i;
        } else if (!v.oneShot && loop) {
            // Keeps the overshoot so the loop stays in time: a 2 s clip at 1.9 s moved by 0.3 s
            // goes to 0.2 s. It also copes with a step longer than the clip.
            v.position = std::fmod(v.position, length);
            ++i;
        } else {
            // The next voice slides into slot i, so i stays put or that voice would miss this
            // step.
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

float AudioSource::effectivePitch() const {
    return std::max(0.0f, Finite(pitch)) * AudioMixer::Main().masterPitch();
}

float AudioSource::audibleGain() const {
    if (mute) return 0.0f;
    return Mathf::Clamp01(Finite(volume)) * Mathf::Clamp01(Finite(AudioListener::volume)) *
           AudioMixer::Main().masterGain();
}

float AudioSource::DistanceAttenuation(float distance) const {
    const float blend = Mathf::Clamp01(Finite(spatialBlend));
    if (blend <= 0.0f) return 1.0f;
    // The small floor keeps inner / d from dividing by zero when minDistance is 0 or negative.
    const float inner = std::max(Finite(minDistance), 1e-4f);
    const float outer = std::max(Finite(maxDistance), inner);
    const float d = Mathf::Clamp(Finite(distance), inner, outer);
    // With minDistance 1, distance 4 and blend 0.5, the fall-off is 0.25 and the result is 0.625.
    return Mathf::Lerp(1.0f, inner / d, blend);
}

}  // namespace engine
