// Cost of the audio work per frame for 64 sounding sources: advancing their
// play state (every device), handing them to OpenAL, and OpenAL's mix.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_synth.hpp"
#include "engine/audio/null_audio_device.hpp"
#include "engine/audio/openal_audio_device.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"

using namespace engine;

namespace {

constexpr int SourceCount = 64;
constexpr double FrameSeconds = 1.0 / 60.0;

// 64 looping 3D sources around a listener, each on its own clip, pitch and place.
struct Crowd {
    Scene scene{"AudioBench"};
    // Non-owning pointers to components that belong to scene, so they are valid only while this
    // Crowd lives.
    std::vector<AudioSource*> sources;

    Crowd() {
        scene.Awaken();
        scene.CreateGameObject("Listener")->AddComponent<AudioListener>();
        auto engineNote = AudioSynth::EngineNote(60.0f, 8, 1.0f);
        auto siren = AudioSynth::SirenWail();
        for (int i = 0; i < SourceCount; ++i) {
            auto* go = scene.CreateGameObject("Car");
            // Eight columns by eight rows, 10 units apart: i = 0 lands at x -40, z 0 and i = 63 at
            // x 30, z 70. The division i / 8 is an integer one and gives the row.
            go->transform()->SetPosition(
                {static_cast<float>(i % 8) * 10 - 40, 0, static_cast<float>(i / 8) * 10});
            auto* s = go->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->loop = true;
            s->spatialBlend = 1.0f;
            s->pitch = 0.8f + 0.01f * static_cast<float>(i);
            // Two clips serve the whole crowd: i = 0, 4, 8 and so on take the siren, 16 in all,
            // and the other 48 share the engine note.
            s->clip = i % 4 == 0 ? siren : engineNote;
            s->Play();
            sources.push_back(s);
        }
    }
    // The game moves cars and bends engine pitch every frame.
    void Drive(int frame) {
        for (int i = 0; i < SourceCount; ++i) {
            AudioSource* s = sources[static_cast<std::size_t>(i)];
            s->transform()->Translate({0, 0, 0.3f}, Space::World);
            // The pitch steps by 0.01 a frame and wraps after 64 frames. At frame 1 source 63
            // drops from 1.43 to (63 + 1) % 64 = 0, so 0.80, and the others rise by 0.01.
            s->pitch = 0.8f + 0.01f * static_cast<float>((i + frame) % 64);
        }
    }
};

void BM_AdvanceSources(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    NullAudioDevice device;
    // Declared after the device, so the sources are destroyed while the device still exists.
    Crowd crowd;
    for (auto _ : state) {
        AudioDevice::AdvanceSources(FrameSeconds);
        benchmark::DoNotOptimize(crowd.sources.front()->time());
    }
    state.SetItemsProcessed(state.iterations() * SourceCount);
}
BENCHMARK(BM_AdvanceSources);

void BM_OpenALPresent(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto device = OpenALAudioDevice::OpenLoopback();
    if (!device) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    Crowd crowd;
    int frame = 0;
    for (auto _ : state) {
        crowd.Drive(++frame);
        AudioDevice::AdvanceSources(FrameSeconds);
        // Runs last, so the device is handed this frame's positions, pitches and play states.
        device->EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * SourceCount);
}
BENCHMARK(BM_OpenALPresent);

// One frame's worth of mixed output (735 stereo frames at 44.1 kHz).
void BM_OpenALMixFrame(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    auto device = OpenALAudioDevice::OpenLoopback();
    if (!device) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    Crowd crowd;
    // An untimed first hand-over, which keeps the crowd's first presentation out of the measured
    // frames.
    device->EndFrame();
    std::vector<float> out(735 * 2);
    int frame = 0;
    for (auto _ : state) {
        crowd.Drive(++frame);
        AudioDevice::AdvanceSources(FrameSeconds);
        device->EndFrame();
        // The count is in stereo frames, not floats: 735 frames fill the 1470 floats of out.
        device->RenderSamples(out.data(), 735);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * SourceCount);
}
BENCHMARK(BM_OpenALMixFrame);

}  // namespace

BENCHMARK_MAIN();
