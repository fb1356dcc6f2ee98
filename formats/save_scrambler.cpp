/*
 * XORs a text in place with a repeating key, at a stride that depends only on the text's length
 * and the limit, so a second pass meets the same units with the same key positions.
 */
#include "formats/save_scrambler.hpp"

#include <algorithm>

namespace formats {

bool SaveScrambler::IsValidKey(std::u16string_view key) {
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](char16_t c) { return c >= 0x01 && c <= 0xFF; });
}

SaveScrambler::SaveScrambler(std::u16string key, int iterationLimit)
    : key(std::move(key)), iterationLimit(std::max(iterationLimit, 1)) {}

std::size_t SaveScrambler::Stride(std::size_t length, int iterationLimit) {
    const auto limit = static_cast<std::size_t>(std::max(iterationLimit, 1));
    if (length < limit) return 1;
    return std::max<std::size_t>(length / limit, 1);
}

void SaveScrambler::Apply(std::u16string& text) const {
    if (key.empty()) return;
    const std::size_t stride = Stride(text.size(), iterationLimit);
    const std::size_t count = text.size() / stride;
    // keyIndex follows p mod |key| without a division per character.
    const std::size_t keyStep = stride % key.size();
    std::size_t keyIndex = 0;
    for (std::size_t k = 0, p = 0; k < count; ++k, p += stride) {
        text[p] = static_cast<char16_t>(text[p] ^ key[keyIndex]);
        keyIndex += keyStep;
        // One subtraction is enough, since keyIndex and keyStep are both below the key size:
        // stride 7 with a five-unit key steps by 2, through 0, 2, 4, 1.
        if (keyIndex >= key.size()) keyIndex -= key.size();
    }
}

}  // namespace formats
