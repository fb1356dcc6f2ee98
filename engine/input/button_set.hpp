#pragma once
// Held, pressed-this-frame and released-this-frame for a row of buttons.
// A press and release inside one frame still shows both edges.
#include <cstdint>
#include <vector>

namespace engine {

class ButtonSet {
public:
    explicit ButtonSet(int count = 0) : bits(static_cast<std::size_t>(count), 0) {}

    int size() const { return static_cast<int>(bits.size()); }
    void Set(int i, bool down) {
        if (!Valid(i)) return;
        std::uint8_t& b = bits[static_cast<std::size_t>(i)];
        if (down && !(b & HeldBit)) b |= HeldBit | PressedBit;
        if (!down && (b & HeldBit)) b = static_cast<std::uint8_t>((b & ~HeldBit) | ReleasedBit);
    }
    // Start of a frame: the edges of the last one are gone.
    void NewFrame() {
        for (std::uint8_t& b : bits) b &= HeldBit;
    }
    // Everything up, with release edges for what was held.
    void ReleaseAll() {
        for (int i = 0; i < size(); ++i) Set(i, false);
    }
    bool Held(int i) const { return Valid(i) && (bits[static_cast<std::size_t>(i)] & HeldBit); }
    bool Pressed(int i) const { return Valid(i) && (bits[static_cast<std::size_t>(i)] & PressedBit); }
    bool Released(int i) const { return Valid(i) && (bits[static_cast<std::size_t>(i)] & ReleasedBit); }
    bool AnyHeld() const { return Any(HeldBit); }
    bool AnyPressed() const { return Any(PressedBit); }

private:
    static constexpr std::uint8_t HeldBit = 1, PressedBit = 2, ReleasedBit = 4;
    bool Valid(int i) const { return i >= 0 && i < size(); }
    bool Any(std::uint8_t mask) const {
        for (std::uint8_t b : bits) {
            if (b & mask) return true;
        }
        return false;
    }
    std::vector<std::uint8_t> bits;
};

}  // namespace engine
