#pragma once
// A component that plays clips. Its play state is kept here and advanced by
// the active AudioDevice each frame, so game logic reads the same answers
// with the OpenAL device, the null device, or no device at all (then nothing
// advances the play position).
//
// Levels: volume (0 ... 1) x AudioListener::volume x the mixer's
// "MasterVolume"; pitch x the mixer's "MasterPitch". Time passes with the
// real (unscaled) frame time: timeScale does not pause sound, the mixer's
// pitch and AudioListener::pause do.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace engine {

// One clip sounding on a source: the source's own clip or a one-shot.
struct AudioVoice {
    std::shared_ptr<AudioClip> clip;
    double position = 0.0;  // seconds into the clip
    float volumeScale = 1.0f;
    bool oneShot = false;
    // New for every start, so a backend tells a restart from a voice it knows.
    std::uint64_t id = 0;
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float pitch = 1.0f;   // playback rate; 0 or below freezes the source
    float volume = 1.0f;  // 0 ... 1
    bool mute = false;
    bool playOnAwake = true;     // start the clip whenever the source is enabled
    float spatialBlend = 0.0f;   // 0 = 2D, 1 = 3D from the object's position
    float minDistance = 1.0f;    // 3D: full volume up to here, then falling as minDistance / distance
    float maxDistance = 500.0f;  // 3D: no further fall-off beyond here

    AudioSource();
    ~AudioSource() override;

    // Plays `clip` from the start (restarting it if it was playing or paused).
    void Play();
    // Stops the clip and every one-shot; the position goes back to 0.
    void Stop();
    void Pause();
    void UnPause();
    // A clip or a one-shot is sounding and the source is not paused.
    bool isPlaying() const;
    // Seconds into `clip` (0 when stopped).
    float time() const;
    // Plays `oneShotClip` once alongside whatever else plays, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

    // For the audio devices.
    static const std::vector<AudioSource*>& All();
    const std::vector<AudioVoice>& voices() const { return playing; }
    bool isPaused() const { return paused; }
    // Moves every voice on by `seconds` of real time at the effective pitch:
    // the clip wraps when looping and stops at its end otherwise.
    void Advance(double seconds);
    // pitch x the mixer's pitch, never below 0.
    float effectivePitch() const;
    // Linear gain before distance: mute, volume, listener and mixer volume.
    float audibleGain() const;
    // Distance fall-off blended by spatialBlend (1 for a 2D source).
    float DistanceAttenuation(float distance) const;

private:
    bool CanPlay(const char* operation) const;
    std::vector<AudioVoice> playing;  // the source's own clip first, when playing
    bool paused = false;
};

}  // namespace engine
