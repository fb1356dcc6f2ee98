#pragma once
// Frame time as the game reads it. The engine loop is the only writer.

namespace engine {

// Written by the engine loop only.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float maximumParticleDeltaTime = 0.03f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double levelLoadTime = 0.0;
    double realtime = 0.0;
    long long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    // Scaled duration of this frame (capped by maximumDeltaTime); inside a
    // physics step it is the fixed step.
    static float deltaTime() { return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime; }
    static float unscaledDeltaTime() { return s.inFixedStep ? s.fixedDeltaTime : s.unscaledDeltaTime; }
    static float smoothDeltaTime() { return s.smoothDeltaTime; }
    static float timeScale() { return s.timeScale; }
    static void SetTimeScale(float scale) { s.timeScale = scale < 0.0f ? 0.0f : scale; }
    static float fixedDeltaTime() { return s.fixedDeltaTime; }
    static void SetFixedDeltaTime(float step);
    static float maximumDeltaTime() { return s.maximumDeltaTime; }
    static void SetMaximumDeltaTime(float v) { s.maximumDeltaTime = v; }
    static float maximumParticleDeltaTime() { return s.maximumParticleDeltaTime; }
    static void SetMaximumParticleDeltaTime(float v) { s.maximumParticleDeltaTime = v; }

    // Scaled seconds since start-up (inside a physics step: the step's time).
    static float time() { return static_cast<float>(timeAsDouble()); }
    static double timeAsDouble() { return s.inFixedStep ? s.fixedTime : s.time; }
    static float unscaledTime() { return static_cast<float>(s.unscaledTime); }
    static float fixedTime() { return static_cast<float>(s.fixedTime); }
    // Scaled seconds since the active scene was loaded.
    static float timeSinceLevelLoad() { return static_cast<float>(timeAsDouble() - s.levelLoadTime); }
    static float realtimeSinceStartup() { return static_cast<float>(s.realtime); }
    static double realtimeSinceStartupAsDouble() { return s.realtime; }
    static long long frameCount() { return s.frameCount; }
    static bool inFixedTimeStep() { return s.inFixedStep; }

    using State = TimeState;
    static State& Mutable() { return s; }
    // Back to start-up values (tests and new runs).
    static void Reset() { s = State{}; }

private:
    static inline TimeState s{};
};

}  // namespace engine
