/*
 * Appends bytes to zero-filled storage, growing it by the format's capacity rule.
 */
#include "formats/growable_buffer.hpp"

#include <algorithm>
#include <cstring>

namespace formats {

bool GrowableBuffer::Write(std::span<const std::uint8_t> bytes) {
    // Subtracting can't wrap, as length never exceeds MaxCapacity; adding the sizes first could.
    if (bytes.size() > MaxCapacity - length) return false;
    const std::size_t needed = length + bytes.size();
    if (needed > storage.size()) {
        const std::size_t doubled = std::min(storage.size() * 2, MaxCapacity);
        storage.resize(std::max({needed, std::size_t{256}, doubled}), 0);
    }
    if (!bytes.empty()) std::memcpy(storage.data() + length, bytes.data(), bytes.size());
    length = needed;
    return true;
}

}  // namespace formats
