#pragma once
// Builds object graphs from the vectors' JSON values and turns graphs back
// into JSON, driven only by the class descriptions. Lists are built the way
// .NET's Add fills them: capacity 4, 8, 16 ..., _version = count, and every
// empty list sharing one empty array per element type.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "formats/nrbf_graph.hpp"
#include "formats/nrbf_reader.hpp"

namespace testing_support {

struct JsonGraphOptions {
    // Equal string values become one string instance (C# literals do that).
    bool ShareEqualStrings = false;
    // Capacity of the list at a JSON pointer, when not the Add rule's.
    std::function<std::optional<int>(const std::string& pointer)> Capacity;
};

class JsonGraphBuilder {
public:
    // `classes` resolves member type names; it must outlive the builder.
    JsonGraphBuilder(const formats::NrbfReader& classes, JsonGraphOptions options = {})
        : classes(classes), options(std::move(options)) {}

    formats::NrbfGraph Build(const formats::NrbfClass& root, const nlohmann::json& value);

private:
    formats::NrbfValue Object(const formats::NrbfClass& cls, const nlohmann::json& value,
                              const std::string& pointer);
    formats::NrbfValue List(const formats::NrbfClass& cls, const nlohmann::json& value,
                            const std::string& pointer);
    formats::NrbfValue Member(const formats::NrbfMemberType& type, const nlohmann::json& value,
                              const std::string& pointer);
    formats::NrbfValue String(const nlohmann::json& value);

    const formats::NrbfReader& classes;
    JsonGraphOptions options;
    formats::NrbfGraph graph;
    std::map<std::string, formats::NrbfRef> sharedStrings;
    std::map<std::string, formats::NrbfRef> emptyArrays;
};

// The value in the vectors' JSON form: lists as arrays of their first _size
// items, enumerations as their integer, chars as one-character strings.
nlohmann::json GraphToJson(const formats::NrbfGraph& graph, const formats::NrbfValue& value);

bool IsGenericList(const formats::NrbfClass& cls);

}  // namespace testing_support
