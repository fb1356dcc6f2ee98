/*
 * Evaluates the curves directly from their polynomial weights and measures length by walking over
 * sampled points. Both length overloads hand their own GetPoint to one shared sampler.
 */
#include "game/traffic/bezier.hpp"

#include "engine/core/debug.hpp"

namespace game {
using namespace engine;

namespace {

constexpr const char* kAccuracyError = "GetLength accuracy must be higher than 1!";

template <class PointAt>
float SampledLength(int accuracy, PointAt pointAt) {
    if (accuracy <= 1) {
        Debug::LogError(kAccuracyError);
        return 0.0f;
    }
    // With accuracy 4 the samples are t = 0, 0.25, 0.5 and 0.75, which gives three chords. A
    // straight curve of length 12 with evenly spaced points therefore measures 9.
    float length = 0.0f;
    Vector3 last = pointAt(0.0f);
    for (int i = 1; i < accuracy; ++i) {
        Vector3 next = pointAt(static_cast<float>(i) / static_cast<float>(accuracy));
        length += Vector3::Distance(last, next);
        last = next;
    }
    return length;
}

}  // namespace

Vector3 Bezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    t = Mathf::Clamp01(t);
    float u = 1.0f - t;
    // The weights sum to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

Vector3 Bezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    return 2.0f * (1.0f - t) * (p1 - p0) + 2.0f * t * (p2 - p1);
}

Vector3 Bezier::GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = Mathf::Clamp01(t);
    float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

Vector3 Bezier::GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = Mathf::Clamp01(t);
    float u = 1.0f - t;
    // The result is change per unit of t, not a unit vector. At t = 0 it is 3 * (p1 - p0), so it
    // vanishes when those two points coincide.
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

float Bezier::GetLength(Vector3 p0, Vector3 p1, Vector3 p2, int Accuracy) {
    return SampledLength(Accuracy, [&](float t) { return GetPoint(p0, p1, p2, t); });
}

float Bezier::GetLength(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, int Accuracy) {
    return SampledLength(Accuracy, [&](float t) { return GetPoint(p0, p1, p2, p3, t); });
}

}  // namespace game
