/*
 * Times a run by hooking the loop's frame observer. Run collects one wall time per frame, takes
 * the totals as differences between start and end, then sorts the times so that the percentiles
 * and the worst frame can be read by index.
 */
#include "engine/app/headless_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/time.hpp"

namespace engine {
namespace {

double Percentile(std::vector<double> sorted, double p) {
    // The input must already be in ascending order; nothing is sorted here.
    if (sorted.empty()) return 0.0;
    // Rounds to the nearest rank: 100 samples at 0.99 give 98.51, so index 98, the second largest.
    std::size_t idx = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(idx, sorted.size() - 1)];
}

}  // namespace

std::string RunReport::ToString() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "frames: %lld\nsimulated seconds: %.3f\nwall seconds: %.3f\n"
                  "frame time median: %.3f ms\nframe time p99: %.3f ms\nframe time worst: %.3f ms\n",
                  frames, simulatedSeconds, wallSeconds, medianFrameMs, p99FrameMs, worstFrameMs);
    return buf;
}

RunReport HeadlessRunner::Run(EngineLoop& loop, long long frames) {
    std::vector<double> times;
    times.reserve(frames > 0 ? static_cast<std::size_t>(frames) : 0);
    double startSim = Time::Mutable().unscaledTime;
    auto start = std::chrono::steady_clock::now();
    loop.SetFrameObserver([&times](double s) { times.push_back(s * 1000.0); });
    RunReport r;
    r.frames = loop.Run(frames);
    // The observer holds a reference to the local vector, so it must be removed before returning.
    // An observer set earlier by the caller is not restored.
    loop.SetFrameObserver(nullptr);
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.simulatedSeconds = Time::Mutable().unscaledTime - startSim;
    std::sort(times.begin(), times.end());
    r.medianFrameMs = Percentile(times, 0.5);
    r.p99FrameMs = Percentile(times, 0.99);
    r.worstFrameMs = times.empty() ? 0.0 : times.back();
    return r;
}

}  // namespace engine
