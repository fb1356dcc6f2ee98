#pragma once
// Class descriptions for the .NET binary object format (MS-NRBF): the record
// and type codes, a member's type, and a class with its members in order.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formats {

enum class NrbfRecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The primitive kinds our records use (codes as the format numbers them).
enum class NrbfPrimitive : std::uint8_t {
    None = 0,
    Boolean = 1,
    Char = 3,
    Int32 = 8,
    Int64 = 9,
    Single = 11,
};

struct NrbfMemberType {
    NrbfBinaryType Kind = NrbfBinaryType::Primitive;
    NrbfPrimitive Primitive = NrbfPrimitive::None;
    // Class and SystemClass: the type's name; "T[]" names an array of T.
    std::string TypeName;

    static NrbfMemberType Of(NrbfPrimitive primitive) { return {NrbfBinaryType::Primitive, primitive, {}}; }
    static NrbfMemberType String() { return {NrbfBinaryType::String, NrbfPrimitive::None, {}}; }
    static NrbfMemberType Class(std::string name) {
        return {NrbfBinaryType::Class, NrbfPrimitive::None, std::move(name)};
    }
    static NrbfMemberType SystemClass(std::string name) {
        return {NrbfBinaryType::SystemClass, NrbfPrimitive::None, std::move(name)};
    }

    bool IsArray() const;
    // The element class of an array type ("T" for "T[]").
    std::string ElementTypeName() const;
};

struct NrbfClass {
    // Name as written: our classes by their plain name, generic lists by the
    // full system name with the element's assembly inside "[[...]]".
    std::string Name;
    // A system (corlib) class: written without a library id.
    bool IsSystem = false;
    // A value type (an enumeration): written inline where it is used.
    bool IsValueType = false;
    std::vector<std::string> MemberNames;
    std::vector<NrbfMemberType> MemberTypes;

    // System.Collections.Generic.List<element> as .NET writes it.
    static NrbfClass GenericList(std::string_view elementName, std::string_view library);
    // An enumeration with its single "value__" member of Int32.
    static NrbfClass Enumeration(std::string name);
};

class NrbfTypeNames {
public:
    static std::string GenericList(std::string_view elementName, std::string_view library);
    // The name with every assembly qualification inside "[[...]]" removed, so
    // names written by any library compare equal: "List`1[[T, Lib, Version=2]]" -> "List`1[[T]]".
    static std::string Canonical(std::string_view name);
    static bool Same(std::string_view a, std::string_view b) { return Canonical(a) == Canonical(b); }
};

}  // namespace formats
