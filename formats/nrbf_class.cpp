/*
 * Builds and examines the type descriptions of serialised classes: array member types, generic
 * list names and their canonical form, and ready-made layouts for lists and enumerations. In a
 * layout, member names and member types match by index, so they must be changed together.
 */
#include "formats/nrbf_class.hpp"

namespace formats {

bool NrbfMemberType::IsArray() const {
    // The length check keeps a bare "[]", which has no element name, from counting as an array.
    return (Kind == NrbfBinaryType::Class || Kind == NrbfBinaryType::SystemClass) && TypeName.size() > 2 &&
           TypeName.ends_with("[]");
}

std::string NrbfMemberType::ElementTypeName() const {
    return IsArray() ? TypeName.substr(0, TypeName.size() - 2) : std::string();
}

std::string NrbfTypeNames::GenericList(std::string_view elementName, std::string_view library) {
    std::string name = "System.Collections.Generic.List`1[[";
    name += elementName;
    name += ", ";
    name += library;
    name += "]]";
    return name;
}

// Drops the assembly part of type arguments so names can be compared without it: "List`1[[Foo,
// Lib, Version=1]]" becomes "List`1[[Foo]]". Commas at depth one, as in "[,]" or between
// arguments, are kept.
std::string NrbfTypeNames::Canonical(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // A type argument is "[TypeName, Assembly...]" at bracket depth two or more;
    // its first comma at that depth starts the assembly part, which runs to the closing ']'.
    int depth = 0;
    int skipDepth = 0;
    for (char c : name) {
        if (skipDepth > 0) {
            if (c != ']') continue;
            // The closing bracket goes on to the code below, so it is still copied and lowers the
            // depth.
            skipDepth = 0;
        }
        if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == ',' && depth >= 2) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            skipDepth = depth;
            continue;
        }
        out += c;
    }
    return out;
}

NrbfClass NrbfClass::GenericList(std::string_view elementName, std::string_view library) {
    NrbfClass c;
    c.Name = NrbfTypeNames::GenericList(elementName, library);
    c.IsSystem = true;
    c.MemberNames = {"_items", "_size", "_version"};
    // The items member is typed as an array of the element, so IsArray and ElementTypeName give
    // back elementName.
    c.MemberTypes = {NrbfMemberType::Class(std::string(elementName) + "[]"),
                     NrbfMemberType::Of(NrbfPrimitive::Int32), NrbfMemberType::Of(NrbfPrimitive::Int32)};
    return c;
}

NrbfClass NrbfClass::Enumeration(std::string name) {
    NrbfClass c;
    c.Name = std::move(name);
    c.IsValueType = true;
    c.MemberNames = {"value__"};
    c.MemberTypes = {NrbfMemberType::Of(NrbfPrimitive::Int32)};
    return c;
}

}  // namespace formats
