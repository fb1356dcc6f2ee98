/*
 * Follows sources through playing, pausing, stopping and being destroyed, and checks the gain,
 * fall-off and listener frame that decide how they are heard. The audio fixture puts a null device
 * on the test loop, and RunFrames drives it in steps of 0.02 s, so a position in a clip can be
 * worked out from the number of frames. Mixer and listener settings are global and act on sources
 * without changing their playing state. The fixture puts those globals back between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "audio_fixture.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

using namespace engine;

namespace {

class AudioSourceTest : public testing_support::AudioFixture {};

struct PitchCase {
    float pitch;
    float masterPitch;
    float expectedSeconds;  // after 10 frames of 0.02 s
};

// The expected time is 10 x 0.02 s x pitch x master pitch, so 3 and 2 give 1.2 s. A negative pitch
// holds the clip at 0 and does not play it backwards.
TEST_F(AudioSourceTest, PositionAdvancesAtPitchTimesMasterPitch) {
    const PitchCase cases[] = {{1.0f, 1.0f, 0.2f}, {2.0f, 1.0f, 0.4f}, {0.5f, 1.0f, 0.1f},
                               {1.0f, 0.5f, 0.1f}, {3.0f, 2.0f, 1.2f}, {1.0f, 0.0f, 0.0f},
                               {0.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}};
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", master " << c.masterPitch);
        // Five seconds is longer than the furthest case runs, so no clip ends and rewinds during
        // the measurement.
        AudioSource* s = MakeSource(5.0f);
        s->pitch = c.pitch;
        AudioMixer::Main().SetFloat("MasterPitch", c.masterPitch);
        s->Play();
        RunFrames(10);
        EXPECT_NEAR(s->time(), c.expectedSeconds, 1e-4);
        EXPECT_TRUE(s->isPlaying()) << "a frozen source still counts as playing";
        s->Stop();
    }
}

// Both clips last 0.5 s. After 30 frames, or 0.6 s, the single one has stopped at 0 and the looped
// one has wrapped to 0.6 - 0.5 = 0.1 s.
TEST_F(AudioSourceTest, ClipEndStopsAndRewindsUnlessLooping) {
    AudioSource* once = MakeSource(0.5f, "Once");
    AudioSource* looped = MakeSource(0.5f, "Looped");
    looped->loop = true;
    once->Play();
    looped->Play();
    RunFrames(24);  // 0.48 s
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 0.48f, 1e-4);
    RunFrames(6);  // 0.6 s
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0.0f);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.1f, 1e-4);

    // Turning the loop off lets the clip run out at its end.
    looped->loop = false;
    // From 0.1 s, 19 frames reach 0.48 s, just short of the end. Two more would reach 0.52 s, so
    // the end is crossed with the loop already off.
    RunFrames(19);  // 0.48 s into the clip
    EXPECT_TRUE(looped->isPlaying());
    RunFrames(2);
    EXPECT_FALSE(looped->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayRestarts) {
    AudioSource* s = MakeSource(2.0f);
    s->Play();
    RunFrames(10);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    RunFrames(10);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4) << "paused sources keep their place";
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // The ten paused frames add nothing: 0.2 s plus these five frames makes 0.3 s.
    RunFrames(5);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4);

    s->Pause();
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f) << "Play starts from the beginning even when paused";

    RunFrames(5);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    s->UnPause();
    EXPECT_FALSE(s->isPlaying()) << "UnPause does not restart a stopped source";
}

TEST_F(AudioSourceTest, TimeScaleDoesNotPauseSoundButTheListenerDoes) {
    AudioSource* s = MakeSource(5.0f);
    s->Play();
    Time::SetTimeScale(0.0f);
    RunFrames(10);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4) << "sound runs on real time";

    AudioListener::pause = true;
    // The listener's pause freezes the position and leaves isPlaying true, unlike Pause on the
    // source itself. Once it is lifted the clip goes on from 0.2 s without another Play.
    RunFrames(10);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
    EXPECT_TRUE(s->isPlaying());
    AudioListener::pause = false;
    RunFrames(10);
    EXPECT_NEAR(s->time(), 0.4f, 1e-4);
}

TEST_F(AudioSourceTest, DisabledOrInactiveSourcesStopAndCannotPlay) {
    AudioSource* s = MakeSource(5.0f);
    s->Play();
    RunFrames(5);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Disabling acts as Stop and not as Pause, since the position is lost as well.
    EXPECT_EQ(s->time(), 0.0f);

    Debug::ClearCapture();
    s->Play();
    s->PlayOneShot(AudioSynth::Tone(300.0f, 0.1f));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "disabled or inactive"));

    s->SetEnabled(true);
    // Play has to be called by hand after enabling, because MakeSource turns playOnAwake off.
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "deactivating the object stops its sources";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEveryEnable) {
    // Built before its scene wakes, like an authored source.
    auto built = std::make_unique<Scene>("Built");
    // The loop is pointed at the new scene before the old one is let go. After the move built is
    // null, so built.get() could no longer supply the scene.
    loop->SetScene(built.get());
    scene = std::move(built);
    auto* go = scene->CreateGameObject("Music");
    // playOnAwake is left at its default here, and the start after Awaken shows that the default
    // is on.
    auto* s = go->AddComponent<AudioSource>();
    s->clip = AudioSynth::Tone(220.0f, 1.0f);
    s->loop = true;
    EXPECT_FALSE(s->isPlaying());
    scene->Awaken();
    EXPECT_TRUE(s->isPlaying());
    // Ten frames move the position off 0, so the 0 read after the object is switched off and on
    // shows a fresh start and not a resume.
    RunFrames(10);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    AudioSource* silent = MakeSource(1.0f);
    silent->playOnAwake = true;
    silent->clip = nullptr;
    // Switching the source off and on is what triggers playOnAwake in a scene that is already
    // awake.
    silent->SetEnabled(false);
    silent->SetEnabled(true);
    EXPECT_FALSE(silent->isPlaying()) << "no clip, nothing to play";
}

TEST_F(AudioSourceTest, OneShotsPlayOnceBesideTheClip) {
    AudioSource* s = MakeSource(5.0f);
    s->loop = true;
    s->volume = 0.5f;
    // The 0.1 s clip lasts five frames: it is still heard after four and gone after six, even
    // though the source has loop set. The scale of 2 is kept as given, not clamped to 1.
    s->PlayOneShot(AudioSynth::Tone(300.0f, 0.1f), 2.0f);
    ASSERT_EQ(s->voices().size(), 1u);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->voices()[0].volumeScale, 2.0f);
    RunFrames(4);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f) << "time() follows the source's own clip only";
    RunFrames(2);
    EXPECT_FALSE(s->isPlaying()) << "a one-shot never loops";

    s->Play();
    s->PlayOneShot(AudioSynth::Tone(300.0f, 0.1f));
    s->PlayOneShot(AudioSynth::Tone(300.0f, 0.3f));
    // After 0.2 s the 0.1 s one-shot has finished, which leaves two voices: the looping clip and
    // the 0.3 s one-shot.
    RunFrames(10);
    EXPECT_EQ(s->voices().size(), 2u);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
    s->Play();  // restarting the clip leaves one-shots alone
    EXPECT_EQ(s->voices().size(), 2u);
    EXPECT_EQ(s->time(), 0.0f);
    s->Stop();
    EXPECT_TRUE(s->voices().empty()) << "Stop silences one-shots too";

    Debug::ClearCapture();
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(s->voices().empty());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "no clip"));
}

TEST_F(AudioSourceTest, WithoutADeviceStateIsKeptButTimeStands) {
    // Taken off the loop before it is destroyed, because the loop was given a plain pointer to it.
    loop->RemoveModule(device.get());
    device.reset();
    ASSERT_EQ(AudioDevice::Active(), nullptr);
    AudioSource* s = MakeSource(1.0f);
    s->Play();
    RunFrames(10);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    s->Stop();
}

// Both devices are on the loop and pumped every frame. If each advanced the source, ten frames
// would give 0.4 s and not 0.2 s.
TEST_F(AudioSourceTest, OnlyTheActiveDeviceAdvancesSources) {
    NullAudioDevice second;  // made last, so active
    loop->AddModule(&second);
    EXPECT_EQ(AudioDevice::Active(), &second);
    AudioSource* s = MakeSource(5.0f);
    s->Play();
    RunFrames(10);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
    // The device lives on this function's stack, so it has to leave the loop before the test
    // returns.
    loop->RemoveModule(&second);
}

TEST_F(AudioSourceTest, DestroyedSourcesLeaveTheRegistry) {
    AudioSource* s = MakeSource(5.0f);
    s->Play();
    Object::Destroy(s->gameObject());
    RunFrames(1);
    const auto& all = AudioSource::All();
    // After the destroying frame s is compared as an address and not dereferenced, since its
    // object may be gone.
    EXPECT_EQ(std::find(all.begin(), all.end(), s), all.end());
    RunFrames(1);  // the device walks the registry without it
}

// The factors multiply: source volume clamped to 1, listener volume, then mixer gain. A volume of
// 3 therefore counts as 1 and gives 1 x 0.5, and about -6 dB halves that to 0.25.
TEST_F(AudioSourceTest, GainCombinesVolumeListenerMixerAndMute) {
    AudioSource* s = MakeSource();
    s->volume = 0.5f;
    AudioListener::volume = 0.5f;
    EXPECT_FLOAT_EQ(s->audibleGain(), 0.25f);
    s->volume = 3.0f;
    EXPECT_FLOAT_EQ(s->audibleGain(), 0.5f) << "volume is clamped to 1";
    AudioMixer::Main().SetFloat("MasterVolume", -6.0206f);
    EXPECT_NEAR(s->audibleGain(), 0.25f, 1e-4);
    AudioMixer::Main().SetFloat("MasterVolume", -80.0f);
    EXPECT_EQ(s->audibleGain(), 0.0f);
    // Master volume goes back to 0 dB first, so that the silence checked next can come from mute
    // alone.
    AudioMixer::Main().SetFloat("MasterVolume", 0.0f);
    s->mute = true;
    EXPECT_EQ(s->audibleGain(), 0.0f);
}

struct FalloffCase {
    float blend, minDistance, maxDistance, distance, expected;
};

TEST_F(AudioSourceTest, DistanceFalloffIsInverseBetweenMinAndMaxBlendedBySpatialBlend) {
    const FalloffCase cases[] = {
        {0.0f, 1.0f, 500.0f, 100.0f, 1.0f}, {1.0f, 1.0f, 500.0f, 0.5f, 1.0f},
        {1.0f, 1.0f, 500.0f, 10.0f, 0.1f},  {1.0f, 1.0f, 500.0f, 1000.0f, 1.0f / 500.0f},
        {1.0f, 5.0f, 500.0f, 10.0f, 0.5f},  {0.5f, 1.0f, 500.0f, 10.0f, 0.55f},
        {1.0f, 10.0f, 2.0f, 50.0f, 1.0f},  // max below min: no fall-off past min
    };
    AudioSource* s = MakeSource();
    for (const FalloffCase& c : cases) {
        s->spatialBlend = c.blend;
        s->minDistance = c.minDistance;
        s->maxDistance = c.maxDistance;
        EXPECT_NEAR(s->DistanceAttenuation(c.distance), c.expected, 1e-5)
            << "blend " << c.blend << " at " << c.distance;
    }
}

TEST_F(AudioSourceTest, ListenerFrameFollowsTheActiveListener) {
    EXPECT_EQ(AudioListener::WorldToListener({1, 2, 3}), (Vector3{1, 2, 3}))
        << "no listener: the origin hears";
    auto* camera = scene->CreateGameObject("Camera");
    camera->AddComponent<AudioListener>();
    camera->transform()->SetPosition({10, 0, 0});
    camera->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // facing +X
    EXPECT_EQ(AudioListener::WorldToListener({20, 0, 0}), (Vector3{0, 0, 10})) << "ahead";
    // With the listener facing +X, its right-hand side points along -Z, so a sound 4 units down -Z
    // is at x = 4 in its frame.
    EXPECT_EQ(AudioListener::WorldToListener({10, 0, -4}), (Vector3{4, 0, 0})) << "on the right";

    auto* other = scene->CreateGameObject("Other");
    Debug::ClearCapture();
    auto* second = other->AddComponent<AudioListener>();
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "2 audio listeners"));
    // The listener enabled last takes over, and disabling it hands the role back to the camera's.
    EXPECT_EQ(AudioListener::Active(), second);
    second->SetEnabled(false);
    EXPECT_EQ(AudioListener::Active(), camera->GetComponent<AudioListener>());
}

}  // namespace
