// The sound table: plays, stops and pauses by name, delayed plays and their
// cancel, fades on real time and their hand-over, the mixer's volume and
// pitch, and the siren lights' timetables.
#include "game/audio/sound_manager.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/audio/null_audio_device.hpp"
#include "engine/core/time.hpp"
#include "game/audio/siren_handler.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;
using namespace game;
using Sound = SoundManager::SoundList;
using Direction = SoundManager::Directions;

// Frames advance the clock by a sixtieth of a second, so 60 frames stand for one second in the
// timings below.
class SoundManagerTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The main mixer is shared by the whole process, so it is reset before and after each test
        // to keep volume and pitch from leaking between them.
        AudioMixer::Main().Reset();
        loop->AddModule(&device);
        GameObject* go = scene->CreateGameObject("Sound");
        sound = go->AddComponent<SoundManager>();
        sound->MainAudioMixer = &AudioMixer::Main();
        // The list is indexed by the numeric value of the sound. Just two entries get a source
        // below; the others stay empty, which the test of a sound without a source relies on.
        sound->SourceList.resize(14);
        for (Sound s : {Sound::NotificationBeep, Sound::MenuMusic}) {
            auto* source = scene->CreateGameObject("Source", go->transform())->AddComponent<AudioSource>();
            source->clip = AudioSynth::Tone(440.0f, 10.0f);
            source->playOnAwake = false;
            sound->SourceList[static_cast<std::size_t>(s)] = source;
        }
        // Awakening comes last, once the mixer and the sources are wired up.
        scene->Awaken();
    }
    void TearDown() override {
        // The loop holds a pointer to a member of this fixture, so the device is taken out before
        // the base class tears down.
        loop->RemoveModule(&device);
        SceneFixture::TearDown();
        AudioMixer::Main().Reset();
    }
    // Gives null for a sound whose entry has no source.
    AudioSource* Source(Sound s) { return sound->SourceList[static_cast<std::size_t>(s)].get(); }

    NullAudioDevice device;
    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, PlayStopAndPauseByName) {
    sound->PlaySound(Sound::MenuMusic, 1.5f, 0.7f, true);
    AudioSource* music = Source(Sound::MenuMusic);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->pitch, 1.5f);
    EXPECT_EQ(music->volume, 0.7f);
    EXPECT_TRUE(music->loop);
    sound->PauseSound(Sound::MenuMusic);
    EXPECT_TRUE(music->isPaused());
    sound->UnPauseSound(Sound::MenuMusic);
    EXPECT_TRUE(music->isPlaying());
    // Adjusting takes no loop argument and must leave the loop flag as the play set it.
    sound->AdjustSound(Sound::MenuMusic, 1.0f, 0.2f);
    EXPECT_TRUE(music->loop);
    sound->StopSound(Sound::MenuMusic);
    EXPECT_FALSE(music->isPlaying());
    // A sound without a source does nothing.
    sound->PlaySound(Sound::Explosion1, 1.0f, 1.0f, false);
    sound->FadeOutAudio(Sound::Explosion1, true);
    // With no source to fade, the request must not leave a fade direction behind.
    EXPECT_EQ(sound->GetWantedFadeDirection(Sound::Explosion1), Direction::None);
}

TEST_F(SoundManagerTest, DelayedPlayWaitsGameTimeAndAStopCancelsIt) {
    sound->PlaySoundDelayed(Sound::NotificationBeep, 1.0f, 1.0f, false, 0.5f);
    // 20 frames are about 0.33 s, short of the 0.5 s delay; the 15 after them bring it to about
    // 0.58 s, just past it.
    RunFrames(20);
    EXPECT_FALSE(Source(Sound::NotificationBeep)->isPlaying());
    RunFrames(15);
    EXPECT_TRUE(Source(Sound::NotificationBeep)->isPlaying());

    // Silences the first play, so that the last check can tell whether the second delayed play
    // went off.
    sound->StopSound(Sound::NotificationBeep);
    sound->PlaySoundDelayed(Sound::NotificationBeep, 1.0f, 1.0f, false, 0.5f);
    RunFrames(10);
    sound->StopSound(Sound::NotificationBeep);
    // The play was due about 30 frames after the request. With the 10 already run, these 40 go
    // well past that point, so silence means the stop cancelled it.
    RunFrames(40);
    EXPECT_FALSE(Source(Sound::NotificationBeep)->isPlaying());
}

TEST_F(SoundManagerTest, FadeInStartsFromThePresentVolumeAndRunsOnRealTime) {
    sound->PlaySound(Sound::MenuMusic, 1.0f, 0.4f, true);
    Time::SetTimeScale(0.0f);  // fades run while the game is paused
    sound->FadeInAudio(Sound::MenuMusic, 1.0f, 1.0f, true);
    EXPECT_EQ(sound->GetWantedFadeDirection(Sound::MenuMusic), Direction::In);
    RunFrames(60);
    // One second covers 0.3 of the 0.6 between 0.4 and 1.0, so the whole fade takes about two
    // seconds. A fade that began at zero would be lower here.
    EXPECT_NEAR(Source(Sound::MenuMusic)->volume, 0.4f + 0.3f, 0.02f);
    RunFrames(80);
    // After 140 frames the fade is over, and it must end exactly on its target, without overshoot.
    EXPECT_EQ(Source(Sound::MenuMusic)->volume, 1.0f);
    EXPECT_EQ(sound->GetWantedFadeDirection(Sound::MenuMusic), Direction::None);
    // The time scale is global, so it is put back for whatever runs next.
    Time::SetTimeScale(1.0f);
}

TEST_F(SoundManagerTest, FadeInOfASilentSoundStartsItAtZero) {
    sound->FadeInAudio(Sound::MenuMusic, 1.2f, 1.0f, true);
    EXPECT_TRUE(Source(Sound::MenuMusic)->isPlaying());
    // No frame has run yet, so the call itself must have started the source and brought its volume
    // down.
    EXPECT_LT(Source(Sound::MenuMusic)->volume, 0.02f);
    EXPECT_TRUE(Source(Sound::MenuMusic)->loop);
}

TEST_F(SoundManagerTest, AFadeOutTakesOverARunningFadeInAndStopsWhenDone) {
    sound->PlaySound(Sound::MenuMusic, 1.0f, 0.0f, true);
    sound->FadeInAudio(Sound::MenuMusic, 1.0f, 1.0f, true);
    RunFrames(60);
    // Taken halfway through the fade in, as the level the fade out has to start falling from.
    const float reached = Source(Sound::MenuMusic)->volume;
    sound->FadeOutAudio(Sound::MenuMusic, true);
    EXPECT_EQ(sound->GetWantedFadeDirection(Sound::MenuMusic), Direction::Out);
    RunFrames(1);
    EXPECT_LT(Source(Sound::MenuMusic)->volume, reached);  // only the fade out moves it
    RunFrames(200);
    EXPECT_EQ(Source(Sound::MenuMusic)->volume, 0.0f);
    EXPECT_FALSE(Source(Sound::MenuMusic)->isPlaying());
    EXPECT_EQ(sound->GetWantedFadeDirection(Sound::MenuMusic), Direction::None);
}

TEST_F(SoundManagerTest, APlayDuringAFadeEndsTheFade) {
    sound->PlaySound(Sound::MenuMusic, 1.0f, 1.0f, true);
    sound->FadeOutAudio(Sound::MenuMusic, true);
    RunFrames(30);
    sound->PlaySound(Sound::MenuMusic, 1.0f, 0.9f, true);
    RunFrames(30);
    // A fade still running would have pulled the volume below 0.9 during these 30 frames and gone
    // on to stop the sound.
    EXPECT_EQ(Source(Sound::MenuMusic)->volume, 0.9f);
    EXPECT_TRUE(Source(Sound::MenuMusic)->isPlaying());
}

TEST_F(SoundManagerTest, MasterPitchFollowsTheTimeScaleAndVolumeMutes) {
    Time::SetTimeScale(0.0f);
    // The mixer's pitch is brought in line with the time scale during a frame, so one has to run
    // after each change.
    RunFrames(1);
    // Starts at a value other than the expected one, so a GetFloat that writes nothing fails the
    // check. The volume below is set up the same way.
    float pitch = 1.0f;
    AudioMixer::Main().GetFloat("MasterPitch", pitch);
    EXPECT_EQ(pitch, 0.0f);
    Time::SetTimeScale(1.0f);
    RunFrames(1);
    AudioMixer::Main().GetFloat("MasterPitch", pitch);
    EXPECT_EQ(pitch, 1.0f);
    sound->TempMuteSound();
    float volume = 0.0f;
    AudioMixer::Main().GetFloat("MasterVolume", volume);
    // Muting acts at once, without a frame: -80 is the silent level and 0 the normal one.
    EXPECT_EQ(volume, -80.0f);
    sound->TempUnmuteSound();
    AudioMixer::Main().GetFloat("MasterVolume", volume);
    EXPECT_EQ(volume, 0.0f);
}

class SirenHandlerTest : public testing_support::SceneFixture {
protected:
    // Called by the tests themselves. The timings are filled in before the scene awakens, and the
    // lights start switched off, so a lit one is the handler's doing.
    void Build() {
        GameObject* car = scene->CreateGameObject("Police");
        siren = car->AddComponent<SirenHandler>();
        for (int i = 0; i < 2; ++i) {
            lights.push_back(scene->CreateGameObject("Light", car->transform()));
            lights.back()->SetActive(false);
            siren->SirenLights.push_back(lights.back());
        }
        // Light 0 lit 0.0-0.25 s of a 0.5 s cycle, light 1 lit 0.25-0.5 s.
        siren->SirenTimingsStart = {0.0f, 0.25f};
        // These are lengths of time lit, not clock times. Light 1 waits 0.25 s, is lit for 0.25 s
        // and then rests 0 s, which gives the same 0.5 s cycle as light 0 with 0 + 0.25 + 0.25.
        siren->SirenTimingsEnd = {0.25f, 0.25f};
        siren->SirenTimingsWait = {0.25f, 0.0f};
        scene->Awaken();
    }
    SirenHandler* siren = nullptr;
    std::vector<GameObject*> lights;
};

TEST_F(SirenHandlerTest, LightsFollowTheirTimetablesAndResumeWhereTheyStopped) {
    Build();
    ASSERT_EQ(siren->SirenCounters.size(), 2u);
    RunFrames(5);
    EXPECT_FALSE(lights[0]->activeSelf());  // off until switched on
    siren->SetSirenState(true);
    RunFrames(1);
    EXPECT_TRUE(lights[0]->activeSelf());
    EXPECT_FALSE(lights[1]->activeSelf());
    RunFrames(18);  // 0.3 s in
    EXPECT_FALSE(lights[0]->activeSelf());
    EXPECT_TRUE(lights[1]->activeSelf());

    siren->SetSirenState(false);
    // Switching off darkens the lights at once, before another frame runs.
    EXPECT_FALSE(lights[1]->activeSelf());
    RunFrames(30);
    // Counters that started again from zero would light light 0 first instead of light 1.
    siren->SetSirenState(true);
    RunFrames(1);  // lit again at once: its counter kept its place
    EXPECT_TRUE(lights[1]->activeSelf());
}

TEST_F(SirenHandlerTest, TooFewTimingsIsLoggedAndStopsTheLights) {
    Build();
    // Shortened after the scene has awakened, so the mismatch has to be noticed when the lights
    // run and not just at the start.
    siren->SirenTimingsWait.pop_back();
    siren->SetSirenState(true);
    RunFrames(2);
    EXPECT_FALSE(lights[0]->activeSelf());
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "fewer timings than the 2 lights"));
}

}  // namespace
