/*
 * Gradient noise that repeats after Period along both axes. Sample maps a world position into one
 * period and adds up octaves of growing frequency and, by Persistence, changing strength. Octave
 * blends the gradients at the four corners of a lattice cell. The result depends only on the
 * position and the settings, so tiles can be sampled in any order.
 */
#include "sdk/terrain/tileable_noise.hpp"

#include <cmath>

namespace sdk {
namespace {

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// One of eight unit gradients, dotted with the offset from its lattice point.
float Gradient(std::uint32_t h, double dx, double dy) {
    static constexpr float kDiag = 0.70710678f;
    static constexpr float gx[8] = {1, -1, 0, 0, kDiag, -kDiag, kDiag, -kDiag};
    static constexpr float gy[8] = {0, 0, 1, -1, kDiag, kDiag, -kDiag, -kDiag};
    return float(gx[h & 7] * dx + gy[h & 7] * dy);
}

double Fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

std::uint32_t Wrap(long long i, int cells) {
    // The remainder of a negative number is negative in C++: with 4 cells, -1 becomes 3.
    long long m = i % cells;
    return std::uint32_t(m < 0 ? m + cells : m);
}

}  // namespace

float TileableNoise::Octave(double u, double v, int cells, std::uint32_t seed) const {
    double fu = std::floor(u), fv = std::floor(v);
    auto iu = static_cast<long long>(fu), iv = static_cast<long long>(fv);
    double du = u - fu, dv = v - fv;
    // Corner indices are wrapped before hashing, which is what makes the noise repeat: with 4
    // cells, the right side of cell 3 uses the gradients of column 0.
    std::uint32_t x0 = Wrap(iu, cells), x1 = Wrap(iu + 1, cells);
    std::uint32_t y0 = Wrap(iv, cells), y1 = Wrap(iv + 1, cells);
    float n00 = Gradient(Hash(x0, y0, seed), du, dv);
    float n10 = Gradient(Hash(x1, y0, seed), du - 1.0, dv);
    float n01 = Gradient(Hash(x0, y1, seed), du, dv - 1.0);
    float n11 = Gradient(Hash(x1, y1, seed), du - 1.0, dv - 1.0);
    double a = Fade(du), b = Fade(dv);
    double x0v = n00 + (n10 - n00) * a, x1v = n01 + (n11 - n01) * a;
    return float(x0v + (x1v - x0v) * b);
}

float TileableNoise::Sample(float x, float z) const {
    if (Period <= 0.0f || BaseCells < 1) return 0.0f;
    // Positions relative to the period in double, so far-off points keep their precision.
    double px = double(x) / double(Period), pz = double(z) / double(Period);
    px -= std::floor(px);
    pz -= std::floor(pz);
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    int cells = BaseCells;
    for (int o = 0; o < Octaves; ++o) {
        sum += amplitude * Octave(px * cells, pz * cells, cells, Seed + std::uint32_t(o) * 1013u);
        norm += amplitude;
        amplitude *= Persistence;
        // Doubling keeps a whole number of cells in the period, so every octave repeats with it.
        // Four base cells become 8, then 16.
        cells *= 2;
    }
    // Gradient noise stays within about +-0.7; scale the sum to about +-1.
    return norm > 0.0f ? sum / norm * 1.4f : 0.0f;
}

}  // namespace sdk
