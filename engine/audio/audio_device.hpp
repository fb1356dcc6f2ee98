#pragma once
// The sound output, an engine module. Each frame it first moves every
// AudioSource on by the real frame time (BeginFrame, before the game's
// Update reads them), then hands the frame's sources to its backend
// (EndFrame, once positions and levels are final). Only the active device
// advances sources: the latest one made.
#include <memory>

#include "engine/app/engine_module.hpp"

namespace engine {

class AudioDevice : public EngineModule {
public:
    AudioDevice();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The device sources play on, or nullptr.
    static AudioDevice* Active();
    // "OpenAL" or "null".
    virtual const char* name() const = 0;

    void BeginFrame() final;
    void EndFrame() final;

    // Every source on by `seconds` of real time (BeginFrame does this with
    // Time::unscaledDeltaTime()).
    static void AdvanceSources(double seconds);

protected:
    // Brings the backend up to date with every source.
    virtual void Present() {}
};

// The OpenAL device on the system's default output, or the null device when
// headless or when no output can be opened (logged).
std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless);

}  // namespace engine
