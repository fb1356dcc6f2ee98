#pragma once
// The keyed XOR that scrambles stored save text. It works on UTF-16 code
// units and touches every s-th unit, s = max(1, length / iterationLimit), so
// long texts cost at most iterationLimit XORs. XOR is its own inverse: the
// same call scrambles and unscrambles.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace formats {

class SaveScrambler {
public:
    // The key must be non-empty with every unit in U+0001..U+00FF, so that a
    // scrambled Base64 character stays a single non-surrogate unit; the limit must be positive.
    static bool IsValidKey(std::u16string_view key);

    SaveScrambler(std::u16string key, int iterationLimit);

    static std::size_t Stride(std::size_t length, int iterationLimit);
    void Apply(std::u16string& text) const;

    const std::u16string& Key() const { return key; }
    int IterationLimit() const { return iterationLimit; }

private:
    std::u16string key;
    int iterationLimit;
};

}  // namespace formats
