#pragma once
// Scene-wide look: fog, ambient light and the sky colour that cameras
// clearing to the skybox fill with.
#include "engine/math/color.hpp"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
public:
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline float fogDensity = 0.01f;
    static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
    static inline Color skyColor{0.47f, 0.65f, 0.85f, 1.0f};

    // Back to the start-up values (tests and new runs).
    static void Reset() {
        fog = false;
        fogMode = FogMode::ExponentialSquared;
        fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
        fogStartDistance = 0.0f;
        fogEndDistance = 300.0f;
        fogDensity = 0.01f;
        ambientLight = {0.21f, 0.23f, 0.26f, 1.0f};
        skyColor = {0.47f, 0.65f, 0.85f, 1.0f};
    }
};

}  // namespace engine
