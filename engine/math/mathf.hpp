/*
 * Provides stateless float and angle helpers used by the colour, rotation, matrix and tilt code.
 * Most of the angle helpers rest on Repeat, through DeltaAngle, so that they take the short way
 * round a circle. Trigonometric wrappers take and return radians, whereas the angle helpers work
 * in degrees.
 */
#pragma once
// Scalar helpers with the conventions the game was written for: degrees,
// clamped Lerp, halves rounded to even.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest normal float, not the gap between 1 and the next float. It serves as a guard
    // near zero.
    static constexpr float Epsilon = 1.17549435e-38f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends give 0 instead of a division by zero.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    static float Abs(float v) { return std::fabs(v); }
    // Zero counts as positive, so the result is never 0.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Pow(float v, float p) { return std::pow(v, p); }
    static float Sin(float r) { return std::sin(r); }
    static float Cos(float r) { return std::cos(r); }
    static float Tan(float r) { return std::tan(r); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Asin(float v) { return std::asin(v); }
    static float Acos(float v) { return std::acos(v); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
    // Floors before the cast because a cast alone truncates toward zero: -0.5 gives -1 here, not
    // 0.
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    // Banker's rounding: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
    static float Round(float v) { return std::nearbyint(v); }
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

    static bool Approximately(float a, float b) {
        // The tolerance grows with the inputs: near 1000 it is about 0.001. The tiny floor lets 0
        // match 0 under the strict comparison.
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    static float Repeat(float t, float length) {
        // Floor makes negative input wrap upward: -30 with length 360 gives -30 + 360 = 330. The
        // clamp absorbs rounding at the ends; length must not be zero.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        // Folds the second half of the double period back: t 5 with length 3 gives 3 - |5 - 3| =
        // 1.
        return length - std::fabs(t - length);
    }
    // Shortest signed difference between two angles, in -180 ... 180.
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        // From 10 to 350 the raw difference is 340, which becomes -20. Exactly 180 stays positive.
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowards(float current, float target, float maxDelta) {
        // Landing on the target prevents overshoot and jitter around it. A negative maxDelta moves
        // away instead.
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        // Aims at current + delta, not target, so that 350 toward 10 climbs through 360. The
        // result can therefore exceed 360.
        return MoveTowards(current, current + delta, maxDelta);
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // Eases at both ends, where the slope is zero: t 0.25 becomes 0.15625.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
    }

    // Brings an angle into -180 ... 180: add 360 while below 0, subtract 360
    // while above 360, then subtract 360 once if above 180. Bounded so a
    // non-finite angle cannot hang a frame.
    static float NormalizeAngle(float angle) {
        if (!std::isfinite(angle)) return 0.0f;
        // Limits the loops below to fewer than 3000 steps; fmod keeps the sign, so they still
        // finish the job.
        if (std::fabs(angle) > 1e6f) angle = std::fmod(angle, 360.0f);
        while (angle < 0.0f) angle += 360.0f;
        while (angle > 360.0f) angle -= 360.0f;
        // 270 becomes -90, while 180 stays as it is.
        if (angle > 180.0f) angle -= 360.0f;
        return angle;
    }
};

}  // namespace engine
