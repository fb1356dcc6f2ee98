/*
 * Parses a message in a single forward pass and builds the graph as it goes. The reader object
 * turns its class list into a name index and per-class member targets once; a session then walks
 * the records, using those targets to know what each member must be. References may name objects
 * that come later, so they are stored as null plus a fixup and patched after the end record, when
 * the root is checked too. Errors inside a session are thrown with a byte offset and become a
 * failed result at the public entry point.
 */
#include "formats/nrbf_reader.hpp"

#include <bit>
#include <cstring>
#include <unordered_set>

#include "formats/utf8.hpp"

namespace formats {
namespace {

// Thrown from any depth of a session and caught in Read, so callers see a failed result instead.
struct ReadFailure {
    std::string message;
};

using Target = NrbfReader::MemberTarget;
using TargetKind = NrbfReader::MemberTarget::Kind;

// A name of 100 bytes gives its first 80 and then "...". Each byte outside printable ASCII turns
// into one '?', so a two-byte UTF-8 letter shows as two.
std::string Quoted(std::string_view text) {
    // Names from the input are shown in messages; keep them short and printable.
    std::string out = "'";
    for (char c : text.substr(0, 80)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    if (text.size() > 80) out += "...";
    return out + "'";
}

// Serves one message: the position, ids and fixups start empty and Run moves the graph out, so a
// session cannot be run twice.
class ReadSession {
public:
    ReadSession(const NrbfReader& reader, std::span<const std::uint8_t> bytes, const NrbfReadLimits& limits)
        : reader(reader), bytes(bytes), limits(limits) {}

    NrbfGraph Run(std::string_view rootClass) {
        if (U8() != static_cast<std::uint8_t>(NrbfRecordType::SerializedStreamHeader)) {
            Fail("the message does not start with a serialisation header");
        }
        const std::int32_t rootId = I32();
        I32();  // header id, unused by readers
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));

        // Strings, nulls and references have no place at this level; they are consumed where a
        // member or an array item is read. The offset is taken before the kind byte so that an
        // error points at it.
        for (;;) {
            const std::size_t at = pos;
            const auto type = static_cast<NrbfRecordType>(U8());
            if (type == NrbfRecordType::MessageEnd) break;
            switch (type) {
                case NrbfRecordType::BinaryLibrary:
                    ReadLibrary();
                    break;
                case NrbfRecordType::ClassWithId:
                case NrbfRecordType::ClassWithMembersAndTypes:
                case NrbfRecordType::SystemClassWithMembersAndTypes:
                    ReadClassRecord(type, nullptr, 0);
                    break;
                case NrbfRecordType::BinaryArray:
                    ReadArray();
                    break;
                default:
                    Fail("unexpected record kind " + std::to_string(static_cast<int>(type)), at);
            }
        }
        // Has to follow the loop: an id may be used before its object is read, and only now are
        // all nodes and their slots in place.
        ResolveReferences();

        // The header names the root before any node exists, so its id can be looked up only here.
        const auto root = nodeById.find(rootId);
        if (root == nodeById.end()) Fail("the root object " + std::to_string(rootId) + " is missing");
        const auto* object = std::get_if<NrbfObject>(&graph.Node({root->second}));
        if (!object || !NrbfTypeNames::Same(object->Class->Name, rootClass)) {
            Fail("the root object is " +
                 (object ? Quoted(object->Class->Name) : std::string("not an object")) + ", expected " +
                 Quoted(rootClass));
        }
        graph.Root = {root->second};
        // The graph is a data member, not a local, so without the move it would be copied.
        return std::move(graph);
    }

private:
    // A reference waiting for its target: the slot to fill, the id to find, what the slot accepts
    // and the offset to report. The owner is kept by index because node addresses change as the
    // arena grows.
    struct Fixup {
        NrbfRef Node;
        std::size_t Slot;
        std::int32_t Id;
        Target Expect;
        std::size_t At;
    };

    [[noreturn]] void Fail(const std::string& message) const { Fail(message, pos); }
    [[noreturn]] void Fail(const std::string& message, std::size_t at) const {
        throw ReadFailure{message + " at byte " + std::to_string(at)};
    }

    void Need(std::size_t n) const {
        // Reads move pos only after this check, so it never passes the end and the subtraction
        // cannot wrap, while pos + n could for a huge n.
        if (n > bytes.size() - pos) {
            Fail("the message is truncated (" + std::to_string(n) + " bytes needed, " +
                 std::to_string(bytes.size() - pos) + " left)");
        }
    }
    std::uint8_t U8() {
        Need(1);
        return bytes[pos++];
    }
    template <typename T>
    T LittleEndian() {
        static_assert(std::endian::native == std::endian::little, "big-endian hosts need byte swapping here");
        Need(sizeof(T));
        // Copied rather than read through a cast pointer, since a value may start at any offset,
        // aligned or not.
        T v;
        std::memcpy(&v, bytes.data() + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }
    std::int32_t I32() { return LittleEndian<std::int32_t>(); }

    std::string Text() {
        const std::size_t at = pos;
        std::uint32_t length = 0;
        // Seven bits per byte, lowest first, with the top bit meaning that more follow: 0xAC 0x02
        // gives 44 + (2 << 7) = 300. The fifth byte may add only three bits, which keeps the
        // length at or below 0x7FFFFFFF; a fifth byte with its top bit set leads to a sixth round
        // and is refused.
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("a string length has too many bytes", at);
            const std::uint8_t b = U8();
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (shift == 28 && (b & 0x78) != 0) Fail("a string length is out of range", at);
            if (!(b & 0x80)) break;
        }
        Need(length);
        std::string_view raw(reinterpret_cast<const char*>(bytes.data() + pos), length);
        pos += length;
        // Goes through Sanitize instead of being refused, so a badly encoded name fails later,
        // when it is compared.
        return Utf8::Sanitize(raw);
    }

    char16_t Char() {
        const std::size_t at = pos;
        const std::uint8_t lead = U8();
        // The lead byte fixes the length: 0x41 takes one byte, 0xC3 two, 0xE2 three. Zero marks a
        // continuation byte (0x80 to 0xBF) or a lead from 0xF0 up, whose character would need two
        // UTF-16 units.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 0;
        if (length == 0) Fail("a char is not one UTF-16 code unit", at);
        Need(length - 1);
        std::string_view raw(reinterpret_cast<const char*>(bytes.data() + at), length);
        pos = at + length;
        std::size_t p = 0;
        bool valid = false;
        const char32_t cp = Utf8::Next(raw, p, &valid);
        // The decoder must also use exactly the bytes the lead byte promised. Three bytes reach at
        // most U+FFFF, so the cast below loses nothing.
        if (!valid || p != length) Fail("a char is not valid UTF-8", at);
        return static_cast<char16_t>(cp);
    }

    NrbfValue Primitive(NrbfPrimitive primitive) {
        switch (primitive) {
            case NrbfPrimitive::Boolean:
                // Any non-zero byte counts as true.
                return U8() != 0;
            case NrbfPrimitive::Char:
                return Char();
            case NrbfPrimitive::Int32:
                return I32();
            case NrbfPrimitive::Int64:
                return LittleEndian<std::int64_t>();
            case NrbfPrimitive::Single:
                return LittleEndian<float>();
            default:
                Fail("unsupported primitive type");
        }
    }

    // Strings, objects and arrays share one id space. Negative ids pass here because inline values
    // carry them; callers that need a positive id test the sign themselves.
    void NewId(std::int32_t id, std::size_t at) {
        if (id == 0 || nodeById.count(id))
            Fail("object id " + std::to_string(id) + " is invalid or repeated", at);
    }

    void CheckLibrary(std::int32_t id, std::size_t at) const {
        if (!libraries.count(id)) Fail("library id " + std::to_string(id) + " was not declared", at);
    }

    void ReadLibrary() {
        const std::size_t at = pos;
        const std::int32_t id = I32();
        Text();  // any library name is accepted
        // The sign is tested first, so a bad id never enters the set; a failed insert means the id
        // was declared before.
        if (id <= 0 || !libraries.insert(id).second)
            Fail("library id " + std::to_string(id) + " is invalid or repeated", at);
    }

    // The next record kind, after any library records placed before it.
    NrbfRecordType NextRecord() {
        // Several library records may come in a row; each is registered so that the class record
        // behind them can name it.
        for (;;) {
            const auto type = static_cast<NrbfRecordType>(U8());
            if (type != NrbfRecordType::BinaryLibrary) return type;
            ReadLibrary();
        }
    }

    // Reads the member list of a record and checks it against the known class.
    void CheckMembers(const NrbfClass& cls, bool system, std::size_t at) {
        if (system != cls.IsSystem) Fail("class " + Quoted(cls.Name) + " has the wrong record kind", at);
        const std::int32_t count = I32();
        if (count < 0 || static_cast<std::size_t>(count) != cls.MemberNames.size()) {
            Fail("class " + Quoted(cls.Name) + " has " + std::to_string(count) + " members, expected " +
                     std::to_string(cls.MemberNames.size()),
                 at);
        }
        // Names must match in order as well as in spelling, because member values are later read
        // by position.
        for (const std::string& expected : cls.MemberNames) {
            if (Text() != expected)
                Fail("class " + Quoted(cls.Name) + " does not have member " + Quoted(expected), at);
        }
        // The format puts the kind bytes of all members first and the details of each kind after
        // them, hence two passes over the same list.
        for (const NrbfMemberType& expected : cls.MemberTypes) {
            if (U8() != static_cast<std::uint8_t>(expected.Kind))
                Fail("a member of " + Quoted(cls.Name) + " has the wrong type", at);
        }
        for (const NrbfMemberType& expected : cls.MemberTypes) {
            bool same = true;
            switch (expected.Kind) {
                case NrbfBinaryType::Primitive:
                    same = U8() == static_cast<std::uint8_t>(expected.Primitive);
                    break;
                case NrbfBinaryType::SystemClass:
                    // Compared without assembly qualifications, so the version of the library that
                    // wrote the message does not matter.
                    same = NrbfTypeNames::Same(Text(), expected.TypeName);
                    break;
                case NrbfBinaryType::Class: {
                    same = NrbfTypeNames::Same(Text(), expected.TypeName);
                    const std::size_t libraryAt = pos;
                    CheckLibrary(I32(), libraryAt);
                    break;
                }
                case NrbfBinaryType::String:
                    // A string has no further details, so nothing may be read here or the
                    // following members would be misaligned.
                    break;
                default:
                    same = false;
            }
            if (!same) Fail("a member of " + Quoted(cls.Name) + " has the wrong type", at);
        }
        if (!system) CheckLibrary(I32(), pos - 4);
    }

    // A class record; `inlineClass` is the value type expected in place, or null at the top level.
    NrbfRef ReadClassRecord(NrbfRecordType type, const NrbfClass* inlineClass, int depth) {
        // The caller has already consumed the kind byte, so this is the offset of the record
        // itself.
        const std::size_t at = pos - 1;
        // Top-level records have depth 0 and each inline value adds one, so with a limit of 32 the
        // 33rd level is refused. This bounds the recursion through ReadMember.
        if (depth > limits.MaxDepth) Fail("records nest too deeply", at);
        const std::int32_t id = I32();
        const NrbfClass* cls = nullptr;
        if (type == NrbfRecordType::ClassWithId) {
            // The short form repeats no description. It gives the id of an earlier record that
            // carried the full one, and an id of another short record is not accepted.
            const auto meta = metadata.find(I32());
            if (meta == metadata.end()) Fail("class metadata id is unknown", at);
            cls = meta->second;
        } else {
            const std::string name = Text();
            cls = reader.FindClass(name);
            if (!cls) Fail("unexpected class " + Quoted(name), at);
            CheckMembers(*cls, type == NrbfRecordType::SystemClassWithMembersAndTypes, at);
        }
        // FindClass gives one pointer per name, so comparing pointers compares classes. In place,
        // just the expected class will do; at the top level, value types and negative ids are
        // refused.
        if (inlineClass ? cls != inlineClass : (cls->IsValueType || id < 0)) {
            Fail("class " + Quoted(cls->Name) + " is not expected here", at);
        }
        NewId(id, at);
        // Registered before the members are read, so records nested inside this one can already
        // refer to the description.
        if (type != NrbfRecordType::ClassWithId) metadata.emplace(id, cls);

        // The node is added empty because fixups and the id map need its index while its members
        // are still being read.
        const NrbfRef node = graph.AddObject(*cls, {});
        nodeById.emplace(id, node.Index);
        const std::vector<Target>& members = reader.TargetsOf(*cls);
        std::vector<NrbfValue> values(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) values[i] = ReadMember(members[i], node, i, depth);
        // Looked up again by index: nested strings and values append to the arena, which may have
        // moved this node since it was added.
        std::get<NrbfObject>(graph.Node(node)).Members = std::move(values);
        return node;
    }

    NrbfValue ReadMember(const Target& target, NrbfRef node, std::size_t slot, int depth) {
        // Primitives are stored bare, without a kind byte, so they must be handled before
        // NextRecord consumes one.
        if (target.What == TargetKind::Primitive) return Primitive(target.Primitive);
        const std::size_t at = pos;
        const NrbfRecordType type = NextRecord();
        switch (target.What) {
            case TargetKind::String:
                // Only the first use of a string carries its text. Null and references leave the
                // switch and are handled below, as for objects and arrays.
                if (type == NrbfRecordType::BinaryObjectString) {
                    const std::int32_t id = I32();
                    if (id < 0) Fail("a string id is negative", at);
                    NewId(id, at);
                    const NrbfRef str = graph.AddString(Text());
                    nodeById.emplace(id, str.Index);
                    return str;
                }
                break;
            case TargetKind::Inline:
                // An inline value can be neither null nor a reference, so every other kind ends
                // here.
                if (type == NrbfRecordType::ClassWithId || type == NrbfRecordType::ClassWithMembersAndTypes) {
                    return ReadClassRecord(type, target.Class, depth + 1);
                }
                Fail("expected a " + Quoted(target.Class->Name) + " value", at);
            case TargetKind::Unknown:
                // Refused even when the value is null, since there is no class to check it
                // against.
                Fail("a member refers to a class the reader does not know", at);
            default:
                break;
        }
        if (type == NrbfRecordType::ObjectNull) return std::monostate{};
        if (type == NrbfRecordType::MemberReference) {
            // The slot stays null until ResolveReferences puts the node in.
            AddFixup(node, slot, target, at);
            return std::monostate{};
        }
        Fail("unexpected record kind " + std::to_string(static_cast<int>(type)) + " for a member", at);
    }

    void AddFixup(NrbfRef node, std::size_t slot, const Target& target, std::size_t at) {
        const std::int32_t id = I32();
        // Negative ids belong to values written in place, which cannot be shared.
        if (id <= 0) Fail("a reference to id " + std::to_string(id) + " is invalid", at);
        fixups.push_back({node, slot, id, target, at});
    }

    // Items are references or runs of nulls; an object is never written inside the array itself.
    void ReadArray() {
        const std::size_t at = pos - 1;
        const std::int32_t id = I32();
        if (id < 0) Fail("an array id is negative", at);
        NewId(id, at);
        if (U8() != 0) Fail("only single-dimension arrays are supported", at);
        if (I32() != 1) Fail("only arrays of rank 1 are supported", at);
        const std::int32_t length = I32();
        // arrayItems never exceeds the limit, so the subtraction cannot wrap. With the default of
        // 1048576, an array of 1000000 leaves 48576 for the rest of the message. The test must
        // come before the vector below is allocated, because a few input bytes can declare a huge
        // length.
        if (length < 0 || static_cast<std::size_t>(length) > limits.MaxArrayItems - arrayItems) {
            Fail("array length " + std::to_string(length) + " is out of range", at);
        }
        arrayItems += static_cast<std::size_t>(length);
        const auto kind = static_cast<NrbfBinaryType>(U8());
        if (kind != NrbfBinaryType::Class && kind != NrbfBinaryType::SystemClass)
            Fail("only arrays of classes are supported", at);
        const std::string elementName = Text();
        if (kind == NrbfBinaryType::Class) CheckLibrary(I32(), pos - 4);
        const NrbfClass* element = reader.FindClass(elementName);
        // Value types are written in place, which the item loop does not accept.
        if (!element || element->IsValueType)
            Fail("unexpected array element class " + Quoted(elementName), at);

        // Keeps the reader's own spelling of the name, not the one in the input, so that
        // ResolveReferences can compare it directly.
        const NrbfRef node = graph.AddArray(element->Name, {});
        nodeById.emplace(id, node.Index);
        std::vector<NrbfValue> items(static_cast<std::size_t>(length));
        const Target target{TargetKind::Object, NrbfPrimitive::None, element};
        for (std::size_t i = 0; i < items.size();) {
            const std::size_t itemAt = pos;
            const NrbfRecordType type = NextRecord();
            std::size_t nulls = 0;
            if (type == NrbfRecordType::MemberReference) {
                AddFixup(node, i, target, itemAt);
                ++i;
                continue;
            }
            if (type == NrbfRecordType::ObjectNull) {
                nulls = 1;
            } else if (type == NrbfRecordType::ObjectNullMultiple256) {
                nulls = U8();
            } else if (type == NrbfRecordType::ObjectNullMultiple) {
                const std::int32_t count = I32();
                // A negative count becomes zero, which is refused below like a written zero.
                nulls = count > 0 ? static_cast<std::size_t>(count) : 0;
            } else {
                Fail("unexpected record kind " + std::to_string(static_cast<int>(type)) + " in an array",
                     itemAt);
            }
            // i is below the size here, so at least one item is left. In an array of 10 with 7
            // done, a run of 3 fits and a run of 4 is refused.
            if (nulls == 0 || nulls > items.size() - i) Fail("a run of nulls does not fit its array", itemAt);
            i += nulls;  // the items are already null
        }
        std::get<NrbfArray>(graph.Node(node)).Items = std::move(items);
    }

    // Fills every postponed slot, after checking that the id exists and that its node is of the
    // kind and class the slot expects.
    void ResolveReferences() {
        for (const Fixup& f : fixups) {
            const auto found = nodeById.find(f.Id);
            if (found == nodeById.end())
                Fail("object " + std::to_string(f.Id) + " is referenced but never written", f.At);
            const NrbfRef target{found->second};
            const NrbfNode& node = graph.Node(target);
            bool fits = false;
            switch (f.Expect.What) {
                case TargetKind::String:
                    fits = std::holds_alternative<NrbfString>(node);
                    break;
                case TargetKind::Object: {
                    const auto* object = std::get_if<NrbfObject>(&node);
                    // Both pointers come from the reader's name index, so equal classes have equal
                    // addresses.
                    fits = object && object->Class == f.Expect.Class;
                    break;
                }
                case TargetKind::Array: {
                    const auto* array = std::get_if<NrbfArray>(&node);
                    fits = array && array->ElementTypeName == f.Expect.Class->Name;
                    break;
                }
                // Primitive, inline and unknown members return or fail before a fixup is made, so
                // none arrives here.
                default:
                    break;
            }
            if (!fits) Fail("object " + std::to_string(f.Id) + " has the wrong type for its reference", f.At);
            // The slot is valid because members and items were moved into their node in full size
            // before this step.
            NrbfNode& owner = graph.Node(f.Node);
            if (auto* object = std::get_if<NrbfObject>(&owner)) {
                object->Members[f.Slot] = target;
            } else {
                std::get<NrbfArray>(owner).Items[f.Slot] = target;
            }
        }
    }

    const NrbfReader& reader;
    std::span<const std::uint8_t> bytes;
    const NrbfReadLimits& limits;
    std::size_t pos = 0;
    NrbfGraph graph;
    // Message id to arena index, for strings, objects and arrays alike.
    std::unordered_map<std::int32_t, std::uint32_t> nodeById;
    std::unordered_set<std::int32_t> libraries;
    // Just the records with a full description, keyed by the id of the object that carried it.
    std::unordered_map<std::int32_t, const NrbfClass*> metadata;
    std::vector<Fixup> fixups;
    // Sum of the declared lengths so far, not of the items present.
    std::size_t arrayItems = 0;
};

}  // namespace

NrbfReader::NrbfReader(std::vector<const NrbfClass*> classes, NrbfReadLimits limits) : limits(limits) {
    // All names go in before any member is resolved, so a class may mention one that stands later
    // in the list. If two share a canonical name, the first is kept.
    for (const NrbfClass* cls : classes) classesByName.emplace(NrbfTypeNames::Canonical(cls->Name), cls);
    for (const NrbfClass* cls : classes) {
        // Creates an entry even for a class without members; TargetsOf would throw without one.
        std::vector<MemberTarget>& out = targets[cls];
        for (const NrbfMemberType& type : cls->MemberTypes) {
            MemberTarget t;
            switch (type.Kind) {
                case NrbfBinaryType::Primitive:
                    t.What = MemberTarget::Kind::Primitive;
                    t.Primitive = type.Primitive;
                    break;
                case NrbfBinaryType::String:
                    t.What = MemberTarget::Kind::String;
                    break;
                case NrbfBinaryType::Class:
                case NrbfBinaryType::SystemClass:
                    t.Class = FindClass(type.IsArray() ? type.ElementTypeName() : type.TypeName);
                    // A class missing from the list leaves the target Unknown. Construction still
                    // succeeds, and a message is refused only when it contains such a member.
                    if (t.Class) {
                        t.What = type.IsArray()         ? MemberTarget::Kind::Array
                                 : t.Class->IsValueType ? MemberTarget::Kind::Inline
                                                        : MemberTarget::Kind::Object;
                    }
                    break;
                default:
                    break;
            }
            out.push_back(t);
        }
    }
}

const NrbfClass* NrbfReader::FindClass(std::string_view name) const {
    // The index holds canonical names, so the name asked for has to be reduced the same way.
    const auto found = classesByName.find(NrbfTypeNames::Canonical(name));
    return found == classesByName.end() ? nullptr : found->second;
}

// The reader is not changed, as all state of a message lives in the temporary session. Other
// exceptions, such as a failed allocation, are not turned into a result.
Result<NrbfGraph> NrbfReader::Read(std::span<const std::uint8_t> bytes, std::string_view rootClass) const {
    try {
        return Result<NrbfGraph>::Ok(ReadSession(*this, bytes, limits).Run(rootClass));
    } catch (const ReadFailure& failure) {
        return Result<NrbfGraph>::Fail(failure.message);
    }
}

}  // namespace formats
