/*
 * Tests generated sounds and the clip type that carries them. The synth tests judge a sound by
 * simple measurements on its samples: zero crossings stand for frequency, the peak for level and
 * the largest step between neighbours for smoothness. The clip tests cover shape checks,
 * conversion to and from 16 bits, and samples that are made on first read, kept, released and made
 * again. Refused requests return a null clip and log an error, so those tests clear the log before
 * counting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/audio_synth.hpp"
#include "engine/core/debug.hpp"

using namespace engine;

namespace {

// Clips keep 16-bit samples: one step of those.
constexpr float Quantum = 1.0f / 32768.0f;

// Counts sign changes between neighbouring samples in [from, to), with 0 counted as positive. The
// upper bound is cut to the size, so the default runs to the end. A simple tone changes sign twice
// a cycle, so crossings / 2 / seconds gives its frequency in Hz.
int ZeroCrossings(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
}

// The largest distance from zero in either direction, or 0 for an empty list.
float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// The biggest jump the waveform makes by itself, used as the yardstick for the jump at a loop's
// seam.
float LargestStep(const std::vector<float>& s) {
    float m = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

TEST(AudioSynthTest, TonesHaveTheirFrequencyLengthAndPeak) {
    // 441 Hz for one second is 441 cycles, hence 882 crossings for every shape. The margin of 2
    // allows for a crossing that falls on either end of the clip.
    for (Waveform shape : {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle}) {
        SCOPED_TRACE(static_cast<int>(shape));
        auto clip = AudioSynth::Tone(441.0f, 1.0f, shape, 0.8f);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->frequency, AudioSynth::SampleRate);
        EXPECT_EQ(clip->samples(), AudioSynth::SampleRate);
        EXPECT_FLOAT_EQ(clip->length(), 1.0f);
        // A saw crosses zero once a cycle in its ramp and once at its edge.
        EXPECT_NEAR(ZeroCrossings(clip->data()), 882, 2);
        EXPECT_NEAR(Peak(clip->data()), 0.8f, Quantum);
    }
}

// Requests such as 437.3 Hz for 0.3 s make about 131.2 cycles, which would leave a jump at the
// seam if played as asked.
TEST(AudioSynthTest, LoopingClipsWrapWithoutAClick) {
    const std::shared_ptr<AudioClip> clips[] = {
        AudioSynth::Tone(437.3f, 0.3f),
        AudioSynth::Tone(61.0f, 0.777f, Waveform::Triangle),
        AudioSynth::EngineNote(83.0f, 8, 0.77f),
        AudioSynth::EngineNote(40.0f, 1, 0.5f),
        AudioSynth::SirenWail(),
        AudioSynth::SirenYelp(),
    };
    for (const auto& clip : clips) {
        ASSERT_TRUE(clip);
        const auto& s = clip->data();
        const float wrap = std::fabs(s.front() - s.back());
        // Going from the last sample back to the first may be hardly larger than the steps inside
        // the clip, with 5% to spare.
        EXPECT_LE(wrap, LargestStep(s) * 1.05f + 1e-6f) << clip->name;
    }
    // The frequency moves by no more than half a cycle over the clip.
    auto note = AudioSynth::EngineNote(83.0f, 1, 0.77f);
    // A single harmonic keeps the count at two crossings a cycle. 83 Hz for 0.77 s is 63.9 cycles,
    // so moving to a whole number shifts the pitch by at most 0.5 / 0.77, about 0.65 Hz; the extra
    // 1 Hz covers the counting itself.
    EXPECT_NEAR(ZeroCrossings(note->data()) / 2.0 / note->length(), 83.0, 0.5 / note->length() + 1.0);
}

TEST(AudioSynthTest, SweepsGlideAndSirensRiseAndFall) {
    auto up = AudioSynth::Sweep(200.0f, 2000.0f, 1.0f);
    ASSERT_TRUE(up);
    const std::size_t quarter = up->data().size() / 4;
    const int first = ZeroCrossings(up->data(), 0, quarter);
    const int last = ZeroCrossings(up->data(), 3 * quarter);
    // A steady glide has its average over the first quarter at one eighth of the way, 200 + 1800 /
    // 8 = 425 Hz. The last quarter mirrors it at 1775 Hz. Each quarter lasts 0.25 s.
    EXPECT_NEAR(first / 2.0 / 0.25, 200.0 + 1800.0 / 8, 20.0);
    EXPECT_NEAR(last / 2.0 / 0.25, 2000.0 - 1800.0 / 8, 20.0);

    auto wail = AudioSynth::SirenWail();
    const std::size_t n = wail->data().size();
    const int edges = ZeroCrossings(wail->data(), 0, n / 8);
    // This window is n/8 samples long, like the one at the start, so the two counts can be
    // compared without dividing by time.
    const int middle = ZeroCrossings(wail->data(), n / 2 - n / 16, n / 2 + n / 16);
    EXPECT_GT(middle, edges * 3 / 2) << "highest in the middle of its cycle";
    EXPECT_NEAR(wail->length(), 4.0f, 1e-3);
}

// The last argument is the seed: equal seeds give identical samples and a different one does not.
// Darker noise has less high-frequency content and so changes sign less often, which orders white,
// pink and brown.
TEST(AudioSynthTest, NoiseIsRepeatableAndDarkerByColour) {
    auto a = AudioSynth::NoiseBurst(0.5f, NoiseColour::White, 0.5f, 42);
    auto b = AudioSynth::NoiseBurst(0.5f, NoiseColour::White, 0.5f, 42);
    auto c = AudioSynth::NoiseBurst(0.5f, NoiseColour::White, 0.5f, 43);
    EXPECT_EQ(a->data(), b->data());
    EXPECT_NE(a->data(), c->data());
    auto pink = AudioSynth::NoiseBurst(0.5f, NoiseColour::Pink);
    auto brown = AudioSynth::NoiseBurst(0.5f, NoiseColour::Brown);
    const int w = ZeroCrossings(a->data()), p = ZeroCrossings(pink->data()),
              br = ZeroCrossings(brown->data());
    EXPECT_GT(w, p);
    EXPECT_GT(p, br);
    for (const auto& clip : {a, pink, brown}) EXPECT_NEAR(Peak(clip->data()), 0.5f, Quantum);
}

TEST(AudioSynthTest, EnvelopeShapesEveryChannel) {
    // A stereo clip held at 1: the result is the envelope itself.
    auto flat = AudioClip::Create("flat", std::vector<float>(2 * 1000, 1.0f), 2, 1000);
    // The clip has 1000 frames at 1000 Hz, so a frame number is also a time in milliseconds.
    // Attack runs to 100, decay to 200, the level then holds at 0.5, and the release fills the
    // last 200 frames.
    auto shaped = AudioSynth::Envelope(flat, {0.1f, 0.1f, 0.5f, 0.2f});
    ASSERT_TRUE(shaped);
    const auto& s = shaped->data();
    // Samples are interleaved in pairs, so frame * 2 picks the first channel; the loop further
    // down compares it with the second.
    auto at = [&](int frame) { return s[static_cast<std::size_t>(frame) * 2]; };
    EXPECT_EQ(at(0), 0.0f);
    EXPECT_NEAR(at(50), 0.5f, 1e-3) << "half way up the attack";
    EXPECT_NEAR(at(100), 1.0f, 1e-3) << "the attack's top";
    EXPECT_NEAR(at(150), 0.75f, 1e-3) << "half way down the decay";
    EXPECT_NEAR(at(500), 0.5f, 1e-6) << "sustain";
    // Frame 899 is 100 of the 200 release frames from the last one, so half of the 0.5 sustain
    // remains.
    EXPECT_NEAR(at(899), 0.25f, 3e-3) << "half way through the release";
    EXPECT_EQ(at(999), 0.0f);
    for (int f = 0; f < 1000; ++f) ASSERT_EQ(s[f * 2], s[f * 2 + 1]) << "channels move together";
    EXPECT_NEAR(flat->data()[0], 1.0f, Quantum) << "the original is left alone";

    // Times longer than the clip are shortened to fit.
    auto squeezed = AudioSynth::Envelope(flat, {1.0f, 1.0f, 0.5f, 2.0f});
    // Attack, decay and release ask for 4 s of a 1 s clip. The result must still begin and end at
    // 0 and stay within the original level.
    ASSERT_TRUE(squeezed);
    EXPECT_EQ(squeezed->data().front(), 0.0f);
    EXPECT_EQ(squeezed->data().back(), 0.0f);
    EXPECT_LE(Peak(squeezed->data()), 1.0f);
}

// A first or last sample away from zero would be heard as a click, so both ends are compared
// exactly.
TEST(AudioSynthTest, OneOffSoundsStartAndEndSilent) {
    const std::shared_ptr<AudioClip> clips[] = {AudioSynth::Horn(), AudioSynth::ImpactThud()};
    for (const auto& clip : clips) {
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->data().front(), 0.0f) << clip->name;
        EXPECT_EQ(clip->data().back(), 0.0f) << clip->name;
        EXPECT_NEAR(Peak(clip->data()), AudioSynth::DefaultAmplitude, Quantum) << clip->name;
    }
    auto thud = AudioSynth::ImpactThud(0.4f);
    // Fewer than 400 crossings a second corresponds to a tone below about 200 Hz.
    EXPECT_LT(ZeroCrossings(thud->data()) / thud->length(), 400.0f) << "a thud is low";
}

TEST(AudioSynthTest, ImpossibleRequestsGiveNoClipAndAnError) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::shared_ptr<AudioClip> clip;
    };
    // The clips are made while the array below is filled in, so the log has to be cleared before
    // it and not before the loop.
    Debug::ClearCapture();
    const Case cases[] = {
        {"zero frequency", AudioSynth::Tone(0.0f, 1.0f)},
        {"above Nyquist", AudioSynth::Tone(30000.0f, 1.0f)},
        {"zero length", AudioSynth::Tone(440.0f, 0.0f)},
        {"negative length", AudioSynth::Sweep(100.0f, 200.0f, -1.0f)},
        {"NaN length", AudioSynth::NoiseBurst(nan)},
        {"hours long", AudioSynth::Tone(440.0f, 7200.0f)},
        {"NaN frequency", AudioSynth::Sweep(nan, 200.0f, 1.0f)},
        {"no harmonics", AudioSynth::EngineNote(80.0f, 0, 1.0f)},
        {"no clip", AudioSynth::Envelope(nullptr, {})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.clip, nullptr) << c.what;
    // The total must match the number of cases, so a refusal that logged twice would fail as
    // surely as one that logged nothing.
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), std::size(cases));
}

TEST(AudioClipTest, CreateChecksItsShape) {
    struct Case {
        std::size_t count;
        int channels, frequency;
        bool ok;
    };
    // 101 samples cannot be shared evenly between two channels. 99 would divide by three, so that
    // case is refused for its channel count.
    const Case cases[] = {{100, 1, 44100, true}, {100, 2, 48000, true},  {101, 2, 44100, false},
                          {0, 1, 44100, false},  {100, 0, 44100, false}, {99, 3, 44100, false},
                          {100, 1, 0, false},    {100, 1, -5, false},    {100, 1, 10000000, false}};
    for (const Case& c : cases) {
        Debug::ClearCapture();
        auto clip = AudioClip::Create("c", std::vector<float>(c.count, 0.1f), c.channels, c.frequency);
        EXPECT_EQ(clip != nullptr, c.ok) << c.count << " samples, " << c.channels << " ch, " << c.frequency;
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), c.ok ? 0u : 1u);
    }
    auto stereo = AudioClip::Create("s", std::vector<float>(96000, 0.0f), 2, 48000);
    // samples() counts frames per channel: 96000 values in two channels are 48000, or one second
    // at 48 kHz.
    EXPECT_EQ(stereo->samples(), 48000);
    EXPECT_FLOAT_EQ(stereo->length(), 1.0f);
}

TEST(AudioClipTest, SixteenBitIsScaledAndNonNumbersBecomeSilence) {
    auto pcm16 = AudioClip::Create("p", std::vector<std::int16_t>{0, 16384, -32768, 32767}, 1, 8000);
    ASSERT_TRUE(pcm16);
    // Dividing by 32768 maps -32768 to exactly -1, while the largest positive value falls one step
    // short of 1.
    EXPECT_EQ(pcm16->data(), (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

    Debug::ClearCapture();
    const float inf = std::numeric_limits<float>::infinity();
    auto dirty = AudioClip::Create(
        "d", std::vector<float>{0.25f, std::numeric_limits<float>::quiet_NaN(), -inf, 0.5f}, 1, 8000);
    ASSERT_TRUE(dirty);
    // The NaN and the infinity turn into zeros in place, so the samples around them keep their
    // timing. The single warning carries the count.
    EXPECT_EQ(dirty->data(), (std::vector<float>{0.25f, 0.0f, 0.0f, 0.5f}));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Warning, "2 samples were not finite"));
}

TEST(AudioClipTest, AMadeClipKnowsItsLengthAndMakesItsSamplesWhenReadAndAgainOnceReleased) {
    int made = 0;
    // Three frames of two channels mean the maker has to return six values. It counts its calls
    // through a reference, so made has to outlive the clip.
    auto clip = AudioClip::Create("made", 2, 8000, 3, [&made] {
        ++made;
        return std::vector<float>{0.5f, -0.5f, 0.25f, 0.0f, 1.0f, -1.0f};
    });
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_FALSE(clip->holdsSamples());
    EXPECT_EQ(made, 0) << "nothing is made before it is read";
    // This first read runs the maker. The result is held in its own vector, so it can still be
    // compared after the clip lets its samples go.
    const std::vector<std::int16_t> first = clip->pcm16();
    // 0.5 becomes 16384, but 1.0 would be 32768, which does not fit in 16 bits, so it is held at
    // 32767.
    EXPECT_EQ(first, (std::vector<std::int16_t>{16384, -16384, 8192, 0, 32767, -32768}));
    clip->data();
    EXPECT_EQ(made, 1) << "made once, then kept";
    EXPECT_TRUE(clip->ReleaseSamples());
    EXPECT_FALSE(clip->holdsSamples());
    EXPECT_EQ(clip->samples(), 3);
    // Reading after a release runs the maker again, which raises the count to 2. The length stays
    // known in between without any samples.
    EXPECT_EQ(clip->pcm16(), first);
    EXPECT_EQ(made, 2);

    auto given = AudioClip::Create("given", std::vector<float>{0.1f}, 1, 8000);
    EXPECT_FALSE(given->ReleaseSamples()) << "samples nothing can make again are kept";
    EXPECT_TRUE(given->holdsSamples());
}

// Three samples are promised. With one given, the rest is filled with zeros; with five, the last
// two are dropped. The clip is still usable and the mismatch shows up as an error at the read.
TEST(AudioClipTest, AMakerOfTheWrongCountIsLoggedAndFittedAndABadShapeRefused) {
    const struct {
        std::size_t given;
        std::vector<std::int16_t> kept;
    } cases[] = {{1, {16384, 0, 0}}, {5, {16384, 16384, 16384}}};
    for (const auto& c : cases) {
        Debug::ClearCapture();
        auto clip =
            AudioClip::Create("odd", 1, 8000, 3, [n = c.given] { return std::vector<float>(n, 0.5f); });
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->pcm16(), c.kept) << c.given << " samples given";
        EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "for 3"));
    }
    Debug::ClearCapture();
    EXPECT_EQ(AudioClip::Create("none", 1, 8000, 0, [] { return std::vector<float>(); }), nullptr);
    EXPECT_EQ(AudioClip::Create("no maker", 1, 8000, 3, nullptr), nullptr);
    EXPECT_EQ(AudioClip::Create("three channels", 3, 8000, 3, [] { return std::vector<float>(9); }), nullptr);
    // One error for each refusal: no frames, a null maker and three channels. The last has a maker
    // of the right size, so the channel count alone rules it out.
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 3u);
}

// Samples that can be dropped and made again must come out bit for bit the same, or a sound would
// change after its memory was released. That covers noise, which has to restart from its seed, and
// an envelope laid over another clip.
TEST(AudioSynthTest, SynthesisedClipsAreMadeWhenReadAndTheSameEachTime) {
    const std::shared_ptr<AudioClip> clips[] = {
        AudioSynth::Tone(440.0f, 0.2f),
        AudioSynth::Sweep(200.0f, 900.0f, 0.2f, Waveform::Saw),
        AudioSynth::NoiseBurst(0.2f, NoiseColour::Pink, 0.5f, 3),
        AudioSynth::Envelope(AudioSynth::Tone(300.0f, 0.2f), {}),
        AudioSynth::EngineNote(60.0f, 5, 0.2f),
        AudioSynth::Horn(0.2f),
        AudioSynth::SirenYelp(),
        AudioSynth::ImpactThud(0.2f),
    };
    for (const auto& clip : clips) {
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->name);
        EXPECT_FALSE(clip->holdsSamples());
        const std::vector<std::int16_t> first = clip->pcm16();
        // These clips have one channel, so the number of values equals the number of frames.
        EXPECT_EQ(first.size(), static_cast<std::size_t>(clip->samples()));
        EXPECT_TRUE(clip->ReleaseSamples());
        EXPECT_EQ(clip->pcm16(), first);
    }
}

}  // namespace
