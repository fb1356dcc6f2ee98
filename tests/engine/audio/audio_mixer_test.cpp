/*
 * Checks the mixer's named parameters and the linear gain and pitch derived from them. Values go
 * in by name through SetFloat and come back either as stored, through GetFloat, or ready for use,
 * through masterGain and masterPitch. Main() is shared state, so the fixture resets it around each
 * test and no test depends on what ran before it. Refused calls are judged by their return value,
 * the captured log and the value left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio_fixture.hpp"

using namespace engine;

namespace {

class AudioMixerTest : public ::testing::Test {
protected:
    // Clearing the captured log as well lets a test count its own errors from zero.
    void SetUp() override {
        testing_support::ResetAudioGlobals();
        Debug::ClearCapture();
    }
    void TearDown() override { testing_support::ResetAudioGlobals(); }
    AudioMixer& mixer = AudioMixer::Main();
};

TEST_F(AudioMixerTest, ExposedParametersStartAtUnity) {
    float v = -1.0f;
    ASSERT_TRUE(mixer.GetFloat("MasterVolume", v));
    EXPECT_EQ(v, 0.0f);
    ASSERT_TRUE(mixer.GetFloat("MasterPitch", v));
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(mixer.masterGain(), 1.0f);
    EXPECT_EQ(mixer.masterPitch(), 1.0f);
}

struct SetCase {
    const char* name;
    float set;
    float stored;
};

// Out-of-range values are clamped and still return true: 35 dB is stored as 20, and a pitch of -1
// as 0.
TEST_F(AudioMixerTest, SetFloatStoresWithinTheParameterRange) {
    const SetCase cases[] = {{"MasterVolume", -80.0f, -80.0f},  {"MasterVolume", -12.5f, -12.5f},
                             {"MasterVolume", -200.0f, -80.0f}, {"MasterVolume", 35.0f, 20.0f},
                             {"MasterPitch", 0.0f, 0.0f},       {"MasterPitch", 0.25f, 0.25f},
                             {"MasterPitch", -1.0f, 0.0f},      {"MasterPitch", 50.0f, 10.0f}};
    for (const SetCase& c : cases) {
        EXPECT_TRUE(mixer.SetFloat(c.name, c.set));
        // 123 lies outside both ranges, so a read that returned true without writing would be
        // noticed.
        float v = 123.0f;
        EXPECT_TRUE(mixer.GetFloat(c.name, v));
        EXPECT_EQ(v, c.stored) << c.name << " set to " << c.set;
    }
    mixer.SetFloat("MasterPitch", 0.25f);
    EXPECT_EQ(mixer.masterPitch(), 0.25f);
    EXPECT_TRUE(mixer.ClearFloat("MasterPitch"));
    EXPECT_EQ(mixer.masterPitch(), 1.0f);
}

TEST_F(AudioMixerTest, DecibelsBecomeLinearGainWithMinus80AsSilence) {
    const std::pair<float, float> cases[] = {{0.0f, 1.0f},       {-6.0206f, 0.5f}, {-20.0f, 0.1f},
                                             {20.0f, 10.0f},     {-80.0f, 0.0f},   {-120.0f, 0.0f},
                                             {-79.0f, 1.122e-4f}};
    for (auto [db, gain] : cases) {
        // The tolerance is a thousandth of the expected gain, with 1e-9 added so that an expected
        // 0 has some too. At -79 dB the plain formula still applies, 10^(-79/20) = 1.122e-4, while
        // -80 dB gives exactly 0 instead of 1e-4.
        EXPECT_NEAR(AudioMixer::DecibelsToGain(db), gain, gain * 1e-3 + 1e-9) << db << " dB";
    }
    mixer.SetFloat("MasterVolume", -80.0f);
    EXPECT_EQ(mixer.masterGain(), 0.0f);
    mixer.SetFloat("MasterVolume", 0.0f);
    EXPECT_EQ(mixer.masterGain(), 1.0f);
}

TEST_F(AudioMixerTest, UnknownNamesAndNonNumbersAreRefusedAndLogged) {
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", -10.0f));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "'MusicVolume'"));
    float v = 7.0f;
    EXPECT_FALSE(mixer.GetFloat("mastervolume", v)) << "names are case-sensitive";
    EXPECT_EQ(v, 7.0f) << "a failed read leaves the output alone";
    EXPECT_FALSE(mixer.ClearFloat(""));

    mixer.SetFloat("MasterVolume", -10.0f);
    // Cleared after the valid call, so the count of two belongs to the NaN and the infinity. The
    // -10 stored before them must survive both.
    Debug::ClearCapture();
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", std::numeric_limits<float>::infinity()));
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 2u);
    mixer.GetFloat("MasterVolume", v);
    EXPECT_EQ(v, -10.0f);
}

}  // namespace
