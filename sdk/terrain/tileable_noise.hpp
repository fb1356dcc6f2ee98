#pragma once
// Gradient noise that repeats exactly over a square period, summed over
// octaves. Every octave has a whole number of lattice cells across the
// period, so the sum wraps with it: a world of that side has no seam.
#include <cstdint>

namespace sdk {

class TileableNoise {
public:
    std::uint32_t Seed = 1;
    float Period = 4496.0f;  // world units after which the noise repeats, along x and z
    int BaseCells = 6;       // lattice cells across the period in the first octave
    int Octaves = 5;         // each has twice the cells and Persistence times the amplitude
    float Persistence = 0.45f;

    // About -1 ... 1 at world point (x, z).
    float Sample(float x, float z) const;

private:
    float Octave(double u, double v, int cells, std::uint32_t seed) const;
};

}  // namespace sdk
