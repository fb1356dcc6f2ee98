/*
 * Appends nodes to the graph's arena and returns their positions as references, while the typed
 * lookups share one helper that turns a value into a node pointer or null.
 */
#include "formats/nrbf_graph.hpp"

namespace formats {

NrbfRef NrbfGraph::AddString(std::string text) {
    nodes.emplace_back(NrbfString{std::move(text)});
    return {static_cast<std::uint32_t>(nodes.size() - 1)};
}

NrbfRef NrbfGraph::AddObject(const NrbfClass& cls, std::vector<NrbfValue> members) {
    // Members are stored unchecked; the writer compares their number with the class.
    nodes.emplace_back(NrbfObject{&cls, std::move(members)});
    return {static_cast<std::uint32_t>(nodes.size() - 1)};
}

NrbfRef NrbfGraph::AddArray(std::string elementTypeName, std::vector<NrbfValue> items) {
    nodes.emplace_back(NrbfArray{std::move(elementTypeName), std::move(items)});
    return {static_cast<std::uint32_t>(nodes.size() - 1)};
}

namespace {

// Gives null for a non-reference, an index past the arena or a node of another kind. The pointer
// leads into the vector, so a later Add call can invalidate it.
template <typename T>
const T* NodeAs(const std::vector<NrbfNode>& nodes, const NrbfValue& value) {
    const auto* ref = std::get_if<NrbfRef>(&value);
    if (!ref || ref->Index >= nodes.size()) return nullptr;
    return std::get_if<T>(&nodes[ref->Index]);
}

}  // namespace

const std::string* NrbfGraph::StringAt(const NrbfValue& value) const {
    const auto* s = NodeAs<NrbfString>(nodes, value);
    return s ? &s->Text : nullptr;
}

const NrbfObject* NrbfGraph::ObjectAt(const NrbfValue& value) const {
    return NodeAs<NrbfObject>(nodes, value);
}

const NrbfArray* NrbfGraph::ArrayAt(const NrbfValue& value) const {
    return NodeAs<NrbfArray>(nodes, value);
}

}  // namespace formats
