#pragma once
// Sound through OpenAL Soft. Each sounding voice of a source gets an OpenAL
// source from a pool (a voice beyond the pool stays silent but keeps time);
// each clip is uploaded once, the first time it plays, and freed once no
// one holds the clip. Sources are placed relative to the listener, with the
// distance fall-off and the 2D/3D blend computed by AudioSource.
#include <memory>

#include "engine/audio/audio_device.hpp"

namespace engine {

class OpenALAudioDevice final : public AudioDevice {
public:
    // The system's default output; nullptr (logged) when none opens.
    static std::unique_ptr<OpenALAudioDevice> Open();
    // A device that renders into memory on request (ALC_SOFT_loopback),
    // stereo float at `frequency`; nullptr when the extension is missing.
    static std::unique_ptr<OpenALAudioDevice> OpenLoopback(int frequency = 44100);

    ~OpenALAudioDevice() override;
    const char* name() const override { return "OpenAL"; }
    void Shutdown() override;

    // Loopback only: mixes `frames` stereo frames (2 floats each) into `out`.
    // False on a playback device.
    bool RenderSamples(float* out, int frames);
    // OpenAL sources in use by sounding voices.
    int activeVoiceCount() const;

protected:
    void Present() override;

private:
    struct Backend;
    explicit OpenALAudioDevice(std::unique_ptr<Backend> backend);
    std::unique_ptr<Backend> al;
};

}  // namespace engine
