/*
 * Writes a graph as one message: a header naming the root, then each reachable object and array
 * from a first-in, first-out queue. A reference to one of these is written as an id, and the
 * target is queued the first time it is met, so shared and cyclic objects are written once.
 * Strings are written in place at first use and value types at every use. All ids, the library's
 * included, come from one counter. A failure is thrown inside the session and returned as a
 * status, by which time the buffer may already hold part of the message.
 */
#include "formats/nrbf_writer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "formats/utf8.hpp"

namespace formats {
namespace {

// Thrown from any depth of a session and turned into a status by Write.
struct WriteFailure {
    std::string message;
};

[[noreturn]] void Fail(std::string message) {
    throw WriteFailure{std::move(message)};
}

class WriteSession {
public:
    WriteSession(const NrbfGraph& graph, const std::string& library, GrowableBuffer& out)
        : graph(graph), library(library), out(out), ids(graph.Size(), 0) {}

    void Run() {
        if (!graph.Contains(graph.Root)) Fail("the root is not in the graph");
        if (const auto* root = std::get_if<NrbfObject>(&graph.Node(graph.Root)); root && IsValueType(*root)) {
            Fail("the root must not be a value type");
        }
        // The header contains the root's id, so it is assigned first and is always 1. Having an id
        // also keeps a reference back to the root from queueing it again.
        ids[graph.Root.Index] = nextId++;
        U8(static_cast<std::uint8_t>(NrbfRecordType::SerializedStreamHeader));
        I32(ids[graph.Root.Index]);
        // An id for the header itself, then format version 1.0, the one the reader accepts.
        I32(-1);
        I32(1);
        I32(0);
        queue.push_back(graph.Root);
        while (!queue.empty()) {
            // Copied before the pop, which destroys the queue's element. Writing an object may
            // append to the queue, so the loop ends once no new node turns up.
            const NrbfRef ref = queue.front();
            queue.pop_front();
            WriteQueued(ref);
        }
        U8(static_cast<std::uint8_t>(NrbfRecordType::MessageEnd));
    }

private:
    // False for an object without a class, so that WriteObject is the one to report it.
    static bool IsValueType(const NrbfObject& o) { return o.Class && o.Class->IsValueType; }

    // The formatter feeds its stream in small pieces, so the buffer only ever doubles.
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        constexpr std::size_t kPiece = 128;
        // 300 bytes go out as 128, 128 and 44; a size of zero writes nothing.
        while (size > 0) {
            const std::size_t n = std::min(size, kPiece);
            if (!out.Write({p, n})) Fail("the message is larger than a stream can hold");
            p += n;
            size -= n;
        }
    }
    void U8(std::uint8_t v) { Bytes(&v, 1); }
    template <typename T>
    void LittleEndian(T v) {
        static_assert(std::endian::native == std::endian::little, "big-endian hosts need byte swapping here");
        Bytes(&v, sizeof v);
    }
    void I32(std::int32_t v) { LittleEndian(v); }

    void LengthPrefixed(std::string_view text) {
        auto n = static_cast<std::uint32_t>(text.size());
        std::uint8_t prefix[5];
        std::size_t len = 0;
        // Runs at least once, so an empty string still gets its single zero byte. 300 becomes 0xAC
        // 0x02: the low seven bits with the top bit set, then the remaining 2. Five bytes hold 35
        // bits, enough for a 32-bit length.
        do {
            prefix[len] = static_cast<std::uint8_t>(n & 0x7F);
            n >>= 7;
            if (n) prefix[len] |= 0x80;
            ++len;
        } while (n);
        Bytes(prefix, len);
        Bytes(text.data(), text.size());
    }
    void Text(std::string_view text) {
        // The format's length has 31 bits; the reader refuses more as well.
        if (text.size() > 0x7FFFFFFF) Fail("a string is too long");
        // The prefix counts the bytes that follow, so bad text has to be replaced before its
        // length is taken.
        if (Utf8::IsValid(text)) {
            LengthPrefixed(text);
        } else {
            LengthPrefixed(Utf8::Sanitize(text));
        }
    }

    void EnsureLibrary() {
        // Zero means not declared yet, so the record appears at most once. Callers must call this
        // before they start a record that names the library, or the declaration would land in the
        // middle of it.
        if (libraryId != 0) return;
        libraryId = nextId++;
        U8(static_cast<std::uint8_t>(NrbfRecordType::BinaryLibrary));
        I32(libraryId);
        Text(library);
    }

    static bool NeedsLibrary(const NrbfClass& cls) {
        // A system class has no library id of its own, but a member of kind Class writes one after
        // its type name.
        return !cls.IsSystem ||
               std::any_of(cls.MemberTypes.begin(), cls.MemberTypes.end(),
                           [](const NrbfMemberType& t) { return t.Kind == NrbfBinaryType::Class; });
    }

    void WriteQueued(NrbfRef ref) {
        const NrbfNode& node = graph.Node(ref);
        if (const auto* object = std::get_if<NrbfObject>(&node)) {
            WriteObject(*object, ids[ref.Index]);
        } else if (const auto* array = std::get_if<NrbfArray>(&node)) {
            WriteArray(*array, ids[ref.Index]);
        } else {
            // Strings are never queued by a reference, so this is reached when the root itself is
            // a string.
            Fail("a string cannot be a queued object");
        }
    }

    void WriteObject(const NrbfObject& object, std::int32_t id) {
        if (!object.Class) Fail("an object has no class");
        const NrbfClass& cls = *object.Class;
        // Checked before anything is written, because the loops below index names, types and
        // values by the same position.
        if (cls.MemberNames.size() != cls.MemberTypes.size() ||
            object.Members.size() != cls.MemberTypes.size()) {
            Fail("object of " + cls.Name + " does not have its class's members");
        }
        if (NeedsLibrary(cls)) EnsureLibrary();
        const auto seen = metadataIds.find(cls.Name);
        // The first object of a class carries the full description, and later ones point to it by
        // that object's id. Classes are told apart by name, so two with the same name share one
        // description.
        if (seen != metadataIds.end()) {
            U8(static_cast<std::uint8_t>(NrbfRecordType::ClassWithId));
            I32(id);
            I32(seen->second);
        } else {
            metadataIds.emplace(cls.Name, id);
            WriteClassHeader(cls, id);
        }
        for (std::size_t i = 0; i < cls.MemberTypes.size(); ++i) {
            WriteMember(cls, i, object.Members[i]);
        }
    }

    // The order is fixed by the format: all names, all kind bytes, the details of each kind, then
    // the library id. The reader's CheckMembers consumes them in the same order.
    void WriteClassHeader(const NrbfClass& cls, std::int32_t id) {
        U8(static_cast<std::uint8_t>(cls.IsSystem ? NrbfRecordType::SystemClassWithMembersAndTypes
                                                  : NrbfRecordType::ClassWithMembersAndTypes));
        I32(id);
        Text(cls.Name);
        I32(static_cast<std::int32_t>(cls.MemberNames.size()));
        for (const std::string& name : cls.MemberNames) Text(name);
        for (const NrbfMemberType& type : cls.MemberTypes) U8(static_cast<std::uint8_t>(type.Kind));
        for (const NrbfMemberType& type : cls.MemberTypes) {
            switch (type.Kind) {
                case NrbfBinaryType::Primitive:
                    U8(static_cast<std::uint8_t>(type.Primitive));
                    break;
                case NrbfBinaryType::SystemClass:
                    Text(type.TypeName);
                    break;
                case NrbfBinaryType::Class:
                    Text(type.TypeName);
                    // WriteObject has already declared the library for such a class, so the id is
                    // not zero.
                    I32(libraryId);
                    break;
                case NrbfBinaryType::String:
                    break;
                default:
                    Fail("member type of " + cls.Name + " is not supported");
            }
        }
        if (!cls.IsSystem) I32(libraryId);
    }

    void WriteMember(const NrbfClass& cls, std::size_t index, const NrbfValue& value) {
        const NrbfMemberType& type = cls.MemberTypes[index];
        // Does not return, since Fail throws; the code after each call relies on the value being
        // right.
        const auto wrong = [&] {
            Fail("member " + cls.MemberNames[index] + " of " + cls.Name + " has a wrong value");
        };
        switch (type.Kind) {
            case NrbfBinaryType::Primitive:
                if (!WritePrimitive(type.Primitive, value)) wrong();
                return;
            case NrbfBinaryType::String:
                if (std::holds_alternative<std::monostate>(value)) return WriteNull();
                if (!graph.StringAt(value)) wrong();
                return WriteString(std::get<NrbfRef>(value));
            case NrbfBinaryType::Class:
            case NrbfBinaryType::SystemClass:
                if (std::holds_alternative<std::monostate>(value)) return WriteNull();
                if (!Matches(type, value)) wrong();
                return WriteReference(std::get<NrbfRef>(value));
            default:
                wrong();
        }
    }

    // Names are compared without assembly qualifications, so the graph and the member type may
    // spell a generic type differently.
    bool Matches(const NrbfMemberType& type, const NrbfValue& value) const {
        if (type.IsArray()) {
            const NrbfArray* array = graph.ArrayAt(value);
            return array && NrbfTypeNames::Same(array->ElementTypeName, type.ElementTypeName());
        }
        const NrbfObject* object = graph.ObjectAt(value);
        return object && object->Class && NrbfTypeNames::Same(object->Class->Name, type.TypeName);
    }

    // False means the value holds another type than the member. Nothing has been written then, and
    // the caller reports which member it was.
    bool WritePrimitive(NrbfPrimitive primitive, const NrbfValue& value) {
        switch (primitive) {
            case NrbfPrimitive::Boolean:
                if (const auto* b = std::get_if<bool>(&value)) {
                    U8(*b ? 1 : 0);
                    return true;
                }
                break;
            case NrbfPrimitive::Char:
                if (const auto* c = std::get_if<char16_t>(&value)) {
                    // A char is stored as the UTF-8 of its one code unit.
                    if (*c >= 0xD800 && *c <= 0xDFFF) Fail("a lone surrogate char cannot be stored");
                    std::string utf8;
                    // Outside the surrogate range one code unit takes one to three bytes, the
                    // lengths the reader's Char accepts.
                    Utf8::AppendCodePoint(utf8, *c);
                    Bytes(utf8.data(), utf8.size());
                    return true;
                }
                break;
            case NrbfPrimitive::Int32:
                return WriteIf<std::int32_t>(value);
            case NrbfPrimitive::Int64:
                return WriteIf<std::int64_t>(value);
            case NrbfPrimitive::Single:
                return WriteIf<float>(value);
            default:
                break;
        }
        return false;
    }

    template <typename T>
    bool WriteIf(const NrbfValue& value) {
        // The held type must match exactly: an Int32 value in an Int64 member is refused, not
        // widened.
        const auto* v = std::get_if<T>(&value);
        if (v) LittleEndian(*v);
        return v != nullptr;
    }

    void WriteNull() { U8(static_cast<std::uint8_t>(NrbfRecordType::ObjectNull)); }

    void WriteIdReference(std::int32_t id) {
        U8(static_cast<std::uint8_t>(NrbfRecordType::MemberReference));
        I32(id);
    }

    void WriteString(NrbfRef ref) {
        std::int32_t& id = ids[ref.Index];
        // The first use assigns an id and writes the text in place; each later use of the node
        // writes just that id.
        if (id != 0) return WriteIdReference(id);
        id = nextId++;
        U8(static_cast<std::uint8_t>(NrbfRecordType::BinaryObjectString));
        I32(id);
        Text(std::get<NrbfString>(graph.Node(ref)).Text);
    }

    void WriteReference(NrbfRef ref) {
        if (const auto* object = std::get_if<NrbfObject>(&graph.Node(ref)); object && IsValueType(*object)) {
            // Value types are written in place each time, under a negative id.
            if (++depth > kMaxInlineDepth) Fail("value types nest too deeply");
            WriteObject(*object, -(nextId++));
            --depth;
            return;
        }
        std::int32_t& id = ids[ref.Index];
        // The id is given when the node is queued, not when it is written. If two members share an
        // object, the first queues it under a new id and the second finds that id and writes only
        // the reference.
        if (id == 0) {
            id = nextId++;
            queue.push_back(ref);
        }
        WriteIdReference(id);
    }

    void WriteArray(const NrbfArray& array, std::int32_t id) {
        // The element type is written with kind Class whatever it is, so a library id is needed
        // even for an empty array.
        EnsureLibrary();
        U8(static_cast<std::uint8_t>(NrbfRecordType::BinaryArray));
        I32(id);
        U8(0);   // BinaryArrayType Single
        I32(1);  // rank
        I32(static_cast<std::int32_t>(array.Items.size()));
        U8(static_cast<std::uint8_t>(NrbfBinaryType::Class));
        Text(array.ElementTypeName);
        I32(libraryId);
        const NrbfMemberType element = NrbfMemberType::Class(array.ElementTypeName);
        std::size_t nulls = 0;
        // Nulls are counted and written as a run just before the next object or after the loop.
        // Null, null, A, null gives a run of 2, a reference and a single null.
        for (const NrbfValue& item : array.Items) {
            if (std::holds_alternative<std::monostate>(item)) {
                ++nulls;
                continue;
            }
            WriteNullRun(nulls);
            nulls = 0;
            const NrbfObject* object = graph.ObjectAt(item);
            if (!Matches(element, item) || IsValueType(*object)) {
                Fail("an item of " + array.ElementTypeName + "[] is not a " + array.ElementTypeName);
            }
            WriteReference(std::get<NrbfRef>(item));
        }
        WriteNullRun(nulls);
    }

    void WriteNullRun(std::size_t count) {
        if (count == 0) return;
        if (count == 1) return WriteNull();
        // The shortest form is chosen: one null takes one byte, 2 to 255 take two, and 256 or more
        // take five, as 256 no longer fits the count byte.
        if (count < 256) {
            U8(static_cast<std::uint8_t>(NrbfRecordType::ObjectNullMultiple256));
            U8(static_cast<std::uint8_t>(count));
            return;
        }
        U8(static_cast<std::uint8_t>(NrbfRecordType::ObjectNullMultiple));
        I32(static_cast<std::int32_t>(count));
    }

    static constexpr int kMaxInlineDepth = 32;

    const NrbfGraph& graph;
    const std::string& library;
    GrowableBuffer& out;
    std::vector<std::int32_t> ids;  // per node; 0 until the node has an id
    // Objects and arrays that have an id and were referenced, but are not written yet.
    std::deque<NrbfRef> queue;
    // Class name to the id of the object that carries its description; the id is negative if that
    // was a value type.
    std::unordered_map<std::string, std::int32_t> metadataIds;
    std::int32_t nextId = 1;
    std::int32_t libraryId = 0;
    // Value types open at the moment, not the total written.
    int depth = 0;
};

}  // namespace

Status NrbfWriter::Write(const NrbfGraph& graph, GrowableBuffer& out) const {
    try {
        WriteSession(graph, libraryName, out).Run();
    } catch (const WriteFailure& failure) {
        return Status::Fail(failure.message);
    }
    return OkStatus();
}

}  // namespace formats
