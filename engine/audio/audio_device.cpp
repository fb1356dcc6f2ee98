/*
 * Keeps one active-device pointer, which the latest constructed device takes over. The frame hooks
 * of any other device do nothing, so the shared list of sources is not advanced twice in one
 * frame.
 */
#include "engine/audio/audio_device.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/audio/null_audio_device.hpp"
#include "engine/audio/openal_audio_device.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/time.hpp"

namespace engine {

namespace {
AudioDevice*& ActiveDevice() {
    static AudioDevice* device = nullptr;
    return device;
}
}  // namespace

AudioDevice::AudioDevice() {
    ActiveDevice() = this;
}

AudioDevice::~AudioDevice() {
    // An older device may be destroyed after a newer one took over, and must then leave that
    // registration alone. Destroying the active one leaves nullptr, not the previous device.
    if (ActiveDevice() == this) ActiveDevice() = nullptr;
}

AudioDevice* AudioDevice::Active() {
    return ActiveDevice();
}

void AudioDevice::BeginFrame() {
    if (Active() == this) AdvanceSources(Time::unscaledDeltaTime());
}

void AudioDevice::EndFrame() {
    if (Active() == this) Present();
}

void AudioDevice::AdvanceSources(double seconds) {
    for (AudioSource* source : AudioSource::All()) source->Advance(seconds);
}

std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless) {
    if (!headless) {
        if (auto device = OpenALAudioDevice::Open()) return device;
        Debug::LogWarning("Audio: no output device could be opened; sound is off (null audio device)");
    }
    return std::make_unique<NullAudioDevice>();
}

}  // namespace engine
