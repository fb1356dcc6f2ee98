#pragma once
// A byte buffer that grows the way the save format's reference writer grows
// its memory stream: new capacity = max(needed, 256, 2 * old). The stored
// form covers the whole capacity, so the rule is part of the format.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats {

class GrowableBuffer {
public:
    // Largest buffer the format allows (a signed 32-bit stream length).
    static constexpr std::size_t MaxCapacity = 0x7FFFFFFF;

    // Appends bytes; false (and nothing written) when the buffer would pass MaxCapacity.
    bool Write(std::span<const std::uint8_t> bytes);
    bool WriteByte(std::uint8_t byte) { return Write(std::span<const std::uint8_t>(&byte, 1)); }

    std::size_t Length() const { return length; }
    std::size_t Capacity() const { return storage.size(); }
    // The bytes written so far.
    std::span<const std::uint8_t> Written() const { return {storage.data(), length}; }
    // The whole storage: the written bytes followed by zeros up to Capacity().
    std::span<const std::uint8_t> Storage() const { return storage; }

private:
    std::vector<std::uint8_t> storage;
    std::size_t length = 0;
};

}  // namespace formats
