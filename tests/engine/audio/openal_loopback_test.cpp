// Sound that OpenAL actually renders, through its loopback device. Skipped
// where the OpenAL library has no loopback support.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_fixture.hpp"
#include "engine/audio/openal_audio_device.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

using namespace engine;

namespace {

// Loudness of one rendered stretch. Peak takes the larger absolute sample of both channels, so it
// is exactly 0 only when every sample is 0, which is how the tests check for silence.
struct Levels {
    float left = 0.0f;  // RMS per channel
    float right = 0.0f;
    float peak = 0.0f;
    float loudest() const { return std::max(left, right); }
};

// Each test gets a scene that is already awake, a listener on the camera, and a device that
// renders into memory when asked. The device is registered with the loop as a module, so state
// changes reach it through frames, while the sound comes out through RenderSamples.
class OpenALLoopbackTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        frameSeconds = 0.02;
        SceneFixture::SetUp();
        testing_support::ResetAudioGlobals();
        device = OpenALAudioDevice::OpenLoopback(Frequency);
        // Skipping here still leads to TearDown, which is why that checks device before using it.
        if (!device) GTEST_SKIP() << "OpenAL has no loopback device here";
        loop->AddModule(device.get());
        scene->Awaken();
        auto* camera = scene->CreateGameObject("Camera");
        camera->AddComponent<AudioListener>();
        listener = camera->transform();
    }
    void TearDown() override {
        // The loop was handed a raw pointer, so the module is removed before the device is freed.
        // The scene goes before the device too, so its sources are destroyed while the device
        // still exists.
        if (device) loop->RemoveModule(device.get());
        scene.reset();
        device.reset();
        SceneFixture::TearDown();
        testing_support::ResetAudioGlobals();
    }

    // Makes a looping source that waits for Play(). Looping keeps the sound going through several
    // Settle() calls in a row; a spatialBlend of 0 ignores position and 1 makes the source fully
    // positional.
    AudioSource* MakeSource(Vector3 position = {0, 0, 0}, float spatialBlend = 0.0f) {
        auto* go = scene->CreateGameObject("Speaker");
        go->transform()->SetPosition(position);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = true;
        s->spatialBlend = spatialBlend;
        s->clip = tone;
        return s;
    }

    // Renders `seconds` of output and measures it.
    Levels Render(float seconds = 0.1f) {
        const int frames = static_cast<int>(seconds * Frequency);
        // Filled with 1.0 and not 0, so a render that wrote nothing would show a peak of 1 and
        // could not pass for silence. Samples are interleaved left, right: 0.1 s is 4410 frames,
        // or 8820 floats.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 1.0f);
        EXPECT_TRUE(device->RenderSamples(out.data(), frames));
        Levels l;
        double sumL = 0, sumR = 0;
        for (int i = 0; i < frames; ++i) {
            sumL += out[i * 2] * out[i * 2];
            sumR += out[i * 2 + 1] * out[i * 2 + 1];
            l.peak = std::max({l.peak, std::fabs(out[i * 2]), std::fabs(out[i * 2 + 1])});
        }
        // Root of the mean square over the frames. The number of frames must be above 0, or this
        // divides zero by zero and gives NaN.
        l.left = static_cast<float>(std::sqrt(sumL / frames));
        l.right = static_cast<float>(std::sqrt(sumR / frames));
        return l;
    }
    // One frame for the device to hear a change, then output past the
    // short gain ramp OpenAL puts on every change.
    Levels Settle() {
        RunFrames(1);
        // These 2205 frames are thrown away; the next call measures the 4410 that follow.
        Render(0.05f);
        return Render();
    }

    static constexpr int Frequency = 44100;
    // Each test runs on a new fixture object and so starts with its own clip, which matters
    // because playing makes the clip give up its samples.
    std::shared_ptr<AudioClip> tone = AudioSynth::Tone(441.0f, 1.0f, Waveform::Sine, 0.5f);
    std::unique_ptr<OpenALAudioDevice> device;
    Transform* listener = nullptr;
};

// Takes one source through silence, sound, silence and sound again. The second Play() comes after
// the clip has released its samples and the voice has been returned, so it covers the path that
// cannot read from the clip.
TEST_F(OpenALLoopbackTest, APlayingSourceSoundsAndAStoppedOneIsSilent) {
    EXPECT_EQ(Settle().peak, 0.0f) << "nothing plays yet";
    AudioSource* s = MakeSource();
    s->Play();
    Levels playing = Settle();
    EXPECT_GT(playing.peak, 0.2f);
    EXPECT_NEAR(playing.left, playing.right, 1e-3) << "a 2D source is centred";
    EXPECT_EQ(device->activeVoiceCount(), 1);
    EXPECT_FALSE(tone->holdsSamples()) << "OpenAL holds the samples; the clip let its own go";

    s->Stop();
    EXPECT_EQ(Settle().peak, 0.0f);
    EXPECT_EQ(device->activeVoiceCount(), 0) << "the stopped voice gives its OpenAL source back";
    s->Play();
    EXPECT_GT(Settle().peak, 0.2f) << "played again from OpenAL's copy";
}

TEST_F(OpenALLoopbackTest, MixerAndPauseSilenceAndRestore) {
    AudioSource* s = MakeSource();
    s->Play();
    const float full = Settle().loudest();
    // Later checks are relative to this level. With a level near 0 their tolerance would shrink to
    // nothing and they would say little, so the test stops here.
    ASSERT_GT(full, 0.1f);

    AudioMixer::Main().SetFloat("MasterVolume", -80.0f);
    EXPECT_EQ(Settle().peak, 0.0f) << "-80 dB is silence";
    // 10^(-6.0206/20) is 0.5, so half the reference level is expected, within 2% of that
    // reference.
    AudioMixer::Main().SetFloat("MasterVolume", -6.0206f);
    EXPECT_NEAR(Settle().loudest(), full * 0.5f, full * 0.02f);
    // Each control is put back before the next is tried, so a silence can be traced to one cause.
    AudioMixer::Main().SetFloat("MasterVolume", 0.0f);

    AudioMixer::Main().SetFloat("MasterPitch", 0.0f);
    EXPECT_EQ(Settle().peak, 0.0f) << "pitch 0 freezes the sound";
    AudioMixer::Main().SetFloat("MasterPitch", 1.0f);
    EXPECT_NEAR(Settle().loudest(), full, full * 0.02f);

    s->Pause();
    EXPECT_EQ(Settle().peak, 0.0f);
    s->UnPause();
    EXPECT_NEAR(Settle().loudest(), full, full * 0.02f);

    s->mute = true;
    EXPECT_EQ(Settle().peak, 0.0f);
}

// Compares the two channels for direction and the louder one for distance. The factor of 2 asks
// for a clear lean to one side without fixing OpenAL's exact panning.
TEST_F(OpenALLoopbackTest, ThreeDimensionalSourcesPanAndFadeFromTheListener) {
    AudioSource* s = MakeSource({3, 0, 0}, 1.0f);
    s->Play();
    Levels right = Settle();
    EXPECT_GT(right.right, right.left * 2.0f) << "+X is on the listener's right";

    s->transform()->SetPosition({-3, 0, 0});
    Levels left = Settle();
    EXPECT_GT(left.left, left.right * 2.0f);

    listener->SetRotation(Quaternion::Euler(0, 180, 0));  // turned round, -X is now on the right
    Levels turned = Settle();
    EXPECT_GT(turned.right, turned.left * 2.0f);

    // Facing forward again with the source on the Z axis, only the distance differs between the
    // next two measurements: 1/1 against 1/10, a ratio of 0.1.
    listener->SetRotation(Quaternion::identity());
    s->transform()->SetPosition({0, 0, 1});
    const float near = Settle().loudest();
    s->transform()->SetPosition({0, 0, 10});
    const float far = Settle().loudest();
    EXPECT_NEAR(far / near, 0.1f, 0.01f) << "inverse distance from minDistance 1";
}

TEST_F(OpenALLoopbackTest, OneShotsAndDestroyedSourcesGiveTheirVoicesBack) {
    AudioSource* s = MakeSource();
    // The 0.1 s one-shot outlasts the 0.05 s that Settle() discards, so the measured part still
    // holds some of it.
    s->PlayOneShot(AudioSynth::Tone(300.0f, 0.1f), 1.0f);
    EXPECT_GT(Settle().peak, 0.1f);
    EXPECT_EQ(device->activeVoiceCount(), 1);
    // Six frames of 0.02 s plus the one in Settle() make 0.14 s, past the end of the 0.1 s clip.
    RunFrames(6);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device->activeVoiceCount(), 0);

    s->Play();
    RunFrames(1);
    EXPECT_EQ(device->activeVoiceCount(), 1);
    // Destroy() waits for the end of the frame, and the frame inside Settle() supplies it.
    Object::Destroy(s->gameObject());
    EXPECT_EQ(Settle().peak, 0.0f);
    EXPECT_EQ(device->activeVoiceCount(), 0);
}

TEST_F(OpenALLoopbackTest, VoicesBeyondThePoolKeepTimeSilently) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 300; ++i) {
        sources.push_back(MakeSource());
        sources.back()->Play();
    }
    Debug::ClearCapture();
    RunFrames(2);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "further voices play silent"));
    // The size of the pool depends on the OpenAL implementation, so it is only bounded here, and
    // the number found is used below.
    const int pooled = device->activeVoiceCount();
    EXPECT_GT(pooled, 16);
    EXPECT_LT(pooled, 300);
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());

    // Freed sources go to the voices that waited, which join where their clock is.
    for (int i = 0; i < 50; ++i) sources[static_cast<std::size_t>(i)]->Stop();
    RunFrames(2);
    // 250 sources still play. A pool of 200 would be full again at 200, while one of 256 would
    // drop to 250.
    EXPECT_EQ(device->activeVoiceCount(), std::min(pooled, 250));
    EXPECT_GT(Render().peak, 0.0f);
}

TEST(AudioDeviceFactoryTest, HeadlessGivesTheNullDeviceAndMakesItActive) {
    auto device = CreateAudioDevice(true);
    ASSERT_TRUE(device);
    EXPECT_STREQ(device->name(), "null");
    EXPECT_EQ(AudioDevice::Active(), device.get());
    // The caller owns the device, and freeing it must also clear the active pointer, or that would
    // dangle.
    device.reset();
    EXPECT_EQ(AudioDevice::Active(), nullptr);
}

TEST(AudioDeviceFactoryTest, WithoutAnOutputTheNullDeviceStandsInAndSaysSo) {
    Debug::ClearCapture();
    auto device = CreateAudioDevice(false);
    ASSERT_TRUE(device);
    // Compared as a std::string because == on two C strings would compare addresses.
    if (std::string(device->name()) == "OpenAL") GTEST_SKIP() << "this machine has a sound output";
    EXPECT_STREQ(device->name(), "null");
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "null audio device"));
}

}  // namespace
