#pragma once
// Quadratic and cubic Bezier curves: points, derivatives and a sampled length.
#include "engine/math/vector3.hpp"

namespace game {
using engine::Vector3;

struct Bezier {
    // t is clamped to [0, 1].
    static Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t);
    // t is not clamped.
    static Vector3 GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t);
    // t is clamped to [0, 1].
    static Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
    // t is clamped to [0, 1].
    static Vector3 GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);

    // Sum of the chords between Accuracy samples at t = i / Accuracy, i < Accuracy.
    // The last sample sits at (Accuracy - 1) / Accuracy, so the end of the curve is
    // left out; lane speeds are tuned to this length. Accuracy <= 1 logs and gives 0.
    static float GetLength(Vector3 p0, Vector3 p1, Vector3 p2, int Accuracy);
    static float GetLength(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, int Accuracy);
};

}  // namespace game
