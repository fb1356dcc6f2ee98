#pragma once
// Where the engine loop gets the length of each frame. The deterministic
// clock gives every frame the same duration and never sleeps, so the same
// seed and input give the same run (tests, benchmarks, the autopilot).
#include <chrono>
#include <thread>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds of real time the frame that starts now stands for.
    virtual double BeginFrame() = 0;
    // Seconds since the clock was made.
    virtual double Now() const = 0;
    // Called at the end of a frame; a real clock may sleep to hold a frame rate.
    virtual void EndFrame(int /*targetFrameRate*/) {}
    virtual bool IsDeterministic() const { return false; }
};

class DeterministicClock : public Clock {
public:
    explicit DeterministicClock(double frameSeconds = 1.0 / 60.0) : frame(frameSeconds) {}
    double BeginFrame() override {
        now += frame;
        return frame;
    }
    double Now() const override { return now; }
    bool IsDeterministic() const override { return true; }
    void SetFrameSeconds(double s) { frame = s; }

private:
    double frame;
    double now = 0.0;
};

class RealClock : public Clock {
public:
    RealClock() : start(std::chrono::steady_clock::now()), last(start) {}
    double BeginFrame() override {
        auto t = std::chrono::steady_clock::now();
        double dt = first ? 1.0 / 60.0 : std::chrono::duration<double>(t - last).count();
        first = false;
        last = t;
        return dt;
    }
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    void EndFrame(int targetFrameRate) override {
        if (targetFrameRate <= 0) return;
        auto next = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(1.0 / targetFrameRate));
        std::this_thread::sleep_until(next);
    }

private:
    std::chrono::steady_clock::time_point start, last;
    bool first = true;
};

}  // namespace engine
