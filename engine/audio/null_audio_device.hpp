#pragma once
// Audio with no output: sources still play, pause, loop and reach their end
// on time, so game logic behaves as with sound.
#include "engine/audio/audio_device.hpp"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    const char* name() const override { return "null"; }
};

}  // namespace engine
