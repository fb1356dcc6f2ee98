#pragma once
// A test scene whose loop pumps the null audio device, with the mixer and
// the listener's statics back at their defaults.
#include <memory>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/audio/null_audio_device.hpp"
#include "support/scene_fixture.hpp"

namespace testing_support {

inline void ResetAudioGlobals() {
    engine::AudioMixer::Main().Reset();
    engine::AudioListener::volume = 1.0f;
    engine::AudioListener::pause = false;
}

class AudioFixture : public SceneFixture {
protected:
    void SetUp() override {
        frameSeconds = 0.02;
        SceneFixture::SetUp();
        ResetAudioGlobals();
        device = std::make_unique<engine::NullAudioDevice>();
        loop->AddModule(device.get());
        scene->Awaken();
    }
    void TearDown() override {
        if (loop) loop->RemoveModule(device.get());
        device.reset();
        SceneFixture::TearDown();
        ResetAudioGlobals();
    }

    // A source with a `seconds` long clip on a new object, not playing.
    engine::AudioSource* MakeSource(float seconds = 1.0f, const char* name = "Speaker") {
        auto* go = scene->CreateGameObject(name);
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->clip = engine::AudioSynth::Tone(441.0f, seconds);
        return source;
    }

    std::unique_ptr<engine::NullAudioDevice> device;
};

}  // namespace testing_support
