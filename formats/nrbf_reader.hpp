#pragma once
// Reads one MS-NRBF message into an object graph. Only the classes it is
// given are accepted (matched by name, whatever library wrote them), with
// exactly their members and types; every length, count and id is checked
// against the input; bytes after the end record are ignored. Anything else
// is refused with a message naming the cause and the byte offset.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/nrbf_graph.hpp"
#include "formats/result.hpp"

namespace formats {

struct NrbfReadLimits {
    // Total array length over the whole message; a null run of any length
    // takes five bytes, so the declared lengths need a bound of their own.
    std::size_t MaxArrayItems = std::size_t{1} << 20;
    // Nesting of inline (value-type) records.
    int MaxDepth = 32;
};

class NrbfReader {
public:
    // The classes must outlive the reader and every graph it returns.
    explicit NrbfReader(std::vector<const NrbfClass*> classes, NrbfReadLimits limits = {});

    // The root must be an object of the class named rootClass.
    Result<NrbfGraph> Read(std::span<const std::uint8_t> bytes, std::string_view rootClass) const;

    // What a member of a known class holds, resolved once from the class list.
    struct MemberTarget {
        enum class Kind { Primitive, String, Object, Array, Inline, Unknown };
        Kind What = Kind::Unknown;
        NrbfPrimitive Primitive = NrbfPrimitive::None;
        const NrbfClass* Class = nullptr;  // Object and Inline: the class; Array: the element class
    };

    const NrbfClass* FindClass(std::string_view name) const;
    const std::vector<MemberTarget>& TargetsOf(const NrbfClass& cls) const { return targets.at(&cls); }

private:
    std::unordered_map<std::string, const NrbfClass*> classesByName;  // canonical names
    std::unordered_map<const NrbfClass*, std::vector<MemberTarget>> targets;
    NrbfReadLimits limits;
};

}  // namespace formats
