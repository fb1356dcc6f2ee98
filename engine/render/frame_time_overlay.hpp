#pragma once
// The last frames' times as bars, with the newest time in milliseconds
// written in a tiny built-in digit font, drawn through an OverlayBatch.
#include <array>

namespace engine {

class OverlayBatch;

class FrameTimeOverlay {
public:
    void Record(float milliseconds);
    void Draw(OverlayBatch& batch) const;
    float latest() const { return count ? times[(next + kFrames - 1) % kFrames] : 0.0f; }

private:
    static constexpr int kFrames = 120;
    std::array<float, kFrames> times{};
    int next = 0;
    int count = 0;
};

}  // namespace engine
