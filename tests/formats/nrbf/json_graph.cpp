/*
 * Turns JSON values into object graphs and back, steered by class descriptions rather than by code
 * for each class. Build clears the state of the previous graph, then List, Object and Member call
 * one another down the value, with String handling text. Children are added to the graph before
 * their parent, so a parent is created with references that already exist. GraphToJson walks from
 * a value back to JSON, following references as it goes.
 */
#include "json_graph.hpp"

#include <stdexcept>

#include "formats/utf8.hpp"

namespace testing_support {

using formats::NrbfBinaryType;
using formats::NrbfClass;
using formats::NrbfGraph;
using formats::NrbfMemberType;
using formats::NrbfPrimitive;
using formats::NrbfRef;
using formats::NrbfValue;
using nlohmann::json;

// The name prefix covers all element types, since the element's name only follows after the two
// brackets.
bool IsGenericList(const NrbfClass& cls) {
    return cls.IsSystem && cls.Name.starts_with("System.Collections.Generic.List`1[[");
}

// The two maps hold references into the current graph, so they must be cleared together with it. A
// null root value ends in std::bad_variant_access, because the root has to be a reference. The
// graph is moved out, and the next call starts from a new one.
NrbfGraph JsonGraphBuilder::Build(const NrbfClass& root, const json& value) {
    graph = NrbfGraph();
    sharedStrings.clear();
    emptyArrays.clear();
    const NrbfValue r = IsGenericList(root) ? List(root, value, "") : Object(root, value, "");
    graph.Root = std::get<NrbfRef>(r);
    return std::move(graph);
}

// Null stays a null value and never becomes a string node. Without sharing, equal texts get
// separate nodes; with it, the first node for a text is reused for the rest of the build.
NrbfValue JsonGraphBuilder::String(const json& value) {
    if (value.is_null()) return std::monostate{};
    const std::string text = value.get<std::string>();
    if (!options.ShareEqualStrings) return graph.AddString(text);
    const auto found = sharedStrings.find(text);
    if (found != sharedStrings.end()) return found->second;
    return sharedStrings[text] = graph.AddString(text);
}

NrbfValue JsonGraphBuilder::List(const NrbfClass& cls, const json& value, const std::string& pointer) {
    if (value.is_null()) return std::monostate{};
    // The first member of a list class is its backing array, so that member's element type tells
    // which class the items have.
    const std::string element = cls.MemberTypes[0].ElementTypeName();
    const NrbfClass* elementClass = classes.FindClass(element);
    if (!elementClass) throw std::runtime_error("unknown element class " + element);
    const int count = static_cast<int>(value.size());
    NrbfRef array;
    if (count == 0) {
        const auto found = emptyArrays.find(element);
        // The first empty list of an element type creates the array and later ones reuse its
        // reference. The list objects themselves remain separate.
        array =
            found != emptyArrays.end() ? found->second : (emptyArrays[element] = graph.AddArray(element, {}));
    } else {
        // Five items give a capacity of 8: 4 is too small and is doubled once. The entries past
        // count keep their default value. An override must be at least count, since the loop below
        // writes count entries.
        int capacity = 4;
        while (capacity < count) capacity *= 2;
        if (options.Capacity) capacity = options.Capacity(pointer).value_or(capacity);
        std::vector<NrbfValue> items(static_cast<std::size_t>(capacity));
        for (int i = 0; i < count; ++i) {
            items[i] = Object(*elementClass, value[i], pointer + "/" + std::to_string(i));
        }
        array = graph.AddArray(element, std::move(items));
    }
    // The members are the array, the size and the version. GraphToJson relies on this order when
    // it reads the array from member 0 and the size from member 1.
    return graph.AddObject(cls, {array, count, count});
}

// The null test comes first so that a null list stays null instead of becoming an empty one. Lists
// and value types follow, as their JSON is an array or a bare integer and has no named members.
// For other classes a missing member makes at() throw, while extra JSON keys are ignored.
NrbfValue JsonGraphBuilder::Object(const NrbfClass& cls, const json& value, const std::string& pointer) {
    if (value.is_null()) return std::monostate{};
    if (IsGenericList(cls)) return List(cls, value, pointer);
    if (cls.IsValueType) return graph.AddObject(cls, {value.get<std::int32_t>()});
    std::vector<NrbfValue> members;
    for (std::size_t i = 0; i < cls.MemberNames.size(); ++i) {
        const std::string& name = cls.MemberNames[i];
        members.push_back(Member(cls.MemberTypes[i], value.at(name), pointer + "/" + name));
    }
    return graph.AddObject(cls, std::move(members));
}

// The declared type decides the conversion, not the JSON value, so a small number for an Int64
// member still becomes a 64-bit value. Null is accepted for strings and classes; for a primitive,
// get throws.
NrbfValue JsonGraphBuilder::Member(const NrbfMemberType& type, const json& value,
                                   const std::string& pointer) {
    switch (type.Kind) {
        case NrbfBinaryType::Primitive:
            switch (type.Primitive) {
                case NrbfPrimitive::Boolean:
                    return value.get<bool>();
                case NrbfPrimitive::Int32:
                    return value.get<std::int32_t>();
                case NrbfPrimitive::Int64:
                    return value.get<std::int64_t>();
                case NrbfPrimitive::Single:
                    return value.get<float>();
                case NrbfPrimitive::Char: {
                    const std::u16string c = formats::Utf8::ToUtf16(value.get<std::string>());
                    // An empty string gives no unit, and a character above U+FFFF, such as
                    // U+1F600, gives a surrogate pair; neither fits one char.
                    if (c.size() != 1) throw std::runtime_error("a char must be one UTF-16 unit");
                    return c[0];
                }
                default:
                    throw std::runtime_error("unsupported primitive");
            }
        case NrbfBinaryType::String:
            return String(value);
        default: {
            const NrbfClass* cls = classes.FindClass(type.TypeName);
            if (!cls) throw std::runtime_error("unknown class " + type.TypeName);
            return Object(*cls, value, pointer);
        }
    }
}

// Recurses through references without remembering visited nodes, so the graph must have no cycles.
json GraphToJson(const NrbfGraph& graph, const NrbfValue& value) {
    struct Visitor {
        const NrbfGraph& graph;
        json operator()(std::monostate) const { return nullptr; }
        json operator()(bool b) const { return b; }
        json operator()(char16_t c) const { return formats::Utf8::FromUtf16(std::u16string(1, c)); }
        json operator()(std::int32_t i) const { return i; }
        json operator()(std::int64_t l) const { return l; }
        json operator()(float f) const { return f; }
        json operator()(NrbfRef ref) const {
            const auto& node = graph.Node(ref);
            if (const auto* s = std::get_if<formats::NrbfString>(&node)) return s->Text;
            // Arrays are only reached through the list that owns them, because the list's size
            // tells how many entries count.
            if (std::holds_alternative<formats::NrbfArray>(node)) throw std::runtime_error("a bare array");
            const auto& object = std::get<formats::NrbfObject>(node);
            if (object.Class->IsValueType) return GraphToJson(graph, object.Members.at(0));
            if (IsGenericList(*object.Class)) {
                const auto* array = graph.ArrayAt(object.Members.at(0));
                const auto size = static_cast<std::size_t>(std::get<std::int32_t>(object.Members.at(1)));
                // A negative size becomes a huge number in the cast to size_t, so this one
                // comparison refuses it as well. Entries past the size are spare capacity and are
                // left out.
                if (!array || size > array->Items.size())
                    throw std::runtime_error("list size past its array");
                json items = json::array();
                for (std::size_t i = 0; i < size; ++i) items.push_back(GraphToJson(graph, array->Items[i]));
                return items;
            }
            json out = json::object();
            for (std::size_t i = 0; i < object.Members.size(); ++i) {
                out[object.Class->MemberNames[i]] = GraphToJson(graph, object.Members[i]);
            }
            return out;
        }
    };
    return std::visit(Visitor{graph}, value);
}

}  // namespace testing_support
