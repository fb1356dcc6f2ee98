#pragma once
// An object graph in the shape the binary object format stores: strings,
// class instances and arrays as nodes, and values that are primitives, null
// or a reference to a node. Nodes live in one arena and refer to each other
// by index, so shared and repeated objects keep their identity and a hostile
// message cannot make ownership cycles.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "formats/nrbf_class.hpp"

namespace formats {

struct NrbfRef {
    std::uint32_t Index = 0;
    bool operator==(const NrbfRef&) const = default;
};

// Null, the primitives our records use, or a node.
using NrbfValue = std::variant<std::monostate, bool, char16_t, std::int32_t, std::int64_t, float, NrbfRef>;

struct NrbfString {
    std::string Text;  // UTF-8
};

struct NrbfObject {
    const NrbfClass* Class = nullptr;
    std::vector<NrbfValue> Members;
};

struct NrbfArray {
    std::string ElementTypeName;
    std::vector<NrbfValue> Items;
};

using NrbfNode = std::variant<NrbfString, NrbfObject, NrbfArray>;

class NrbfGraph {
public:
    NrbfRef AddString(std::string text);
    // The class must outlive the graph.
    NrbfRef AddObject(const NrbfClass& cls, std::vector<NrbfValue> members);
    NrbfRef AddArray(std::string elementTypeName, std::vector<NrbfValue> items);

    std::size_t Size() const { return nodes.size(); }
    bool Contains(NrbfRef ref) const { return ref.Index < nodes.size(); }
    const NrbfNode& Node(NrbfRef ref) const { return nodes.at(ref.Index); }
    NrbfNode& Node(NrbfRef ref) { return nodes.at(ref.Index); }

    // Typed views of a value: null when the value is not a reference to that kind of node.
    const std::string* StringAt(const NrbfValue& value) const;
    const NrbfObject* ObjectAt(const NrbfValue& value) const;
    const NrbfArray* ArrayAt(const NrbfValue& value) const;

    NrbfRef Root;

private:
    std::vector<NrbfNode> nodes;
};

}  // namespace formats
