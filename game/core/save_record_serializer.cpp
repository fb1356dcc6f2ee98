/*
 * Converts the save records to object graphs and back, while the formats reader and writer handle
 * the bytes. One set of class descriptions, built on first use, serves both directions. Values are
 * matched by position: a member added or moved must change in the description, in Serialize and in
 * Deserialize together, or values land in the wrong fields.
 */
#include "game/core/save_record_serializer.hpp"

#include "formats/nrbf_reader.hpp"
#include "formats/nrbf_writer.hpp"

namespace game {
namespace {

using formats::NrbfClass;
using formats::NrbfGraph;
using formats::NrbfMemberType;
using formats::NrbfObject;
using formats::NrbfPrimitive;
using formats::NrbfValue;

// MemberNames and MemberTypes are parallel lists: entry i of one describes entry i of the other,
// so they must have equal length. The enumeration is a class of its own, which Settings refers to
// by name.
struct SaveClasses {
    NrbfClass ControlMethodsClass = NrbfClass::Enumeration("GameManager+ControlMethods");
    NrbfClass Settings;
    NrbfClass Analytics;

    SaveClasses() {
        const auto boolean = NrbfMemberType::Of(NrbfPrimitive::Boolean);
        const auto int32 = NrbfMemberType::Of(NrbfPrimitive::Int32);
        Settings.Name = "SettingsStore";
        Settings.MemberNames = {"SoundEnabled", "MusicEnabled", "ControlMethod", "IsRightHanded"};
        Settings.MemberTypes = {boolean, boolean, NrbfMemberType::Class(ControlMethodsClass.Name), boolean};
        Analytics.Name = "AnalyticsStore";
        Analytics.MemberNames = {"TotalPlays",           "TotalPlayTime",         "TotalLaunches",
                                 "TotalCompleted",       "TotalFailed",           "TotalSkipped",
                                 "TotalRetries",         "LastSelectedVehicleID", "TotalLevelsUnlocked",
                                 "HasSeenIntroTutorial", "HasSelectedControls"};
        // Index 1 is the only Single, 2 to 8 are Int32, and 9 and 10 are Boolean, eleven in all
        // like the names.
        Analytics.MemberTypes = {int32,  NrbfMemberType::Of(NrbfPrimitive::Single),
                                 int32,  int32,
                                 int32,  int32,
                                 int32,  int32,
                                 int32,  boolean,
                                 boolean};
    }
};

// The local static is built once, on the first call, and stays at one address, so pointers to its
// classes hold until the program ends.
const SaveClasses& Classes() {
    static const SaveClasses classes;
    return classes;
}

const formats::NrbfReader& Reader() {
    // Calling Classes() here completes the descriptions before the reader exists, so they are also
    // destroyed after it.
    static const formats::NrbfReader reader(
        {&Classes().ControlMethodsClass, &Classes().Settings, &Classes().Analytics});
    return reader;
}

formats::Status Write(const NrbfGraph& graph, formats::GrowableBuffer& out) {
    return formats::NrbfWriter(SaveRecordSerializer::LibraryName).Write(graph, out);
}

// Throws when the index is out of range or the stored value is not exactly a T; nothing is
// converted, so an Int32 cannot be read as a float. Use it only on objects whose layout the reader
// has checked.
template <typename T>
T Member(const NrbfObject& object, std::size_t index) {
    return std::get<T>(object.Members.at(index));
}

}  // namespace

formats::Status SaveRecordSerializer::Serialize(const SettingsStore& r, formats::GrowableBuffer& out) {
    NrbfGraph graph;
    // The enumeration value is an object of its own and must be added first, because the settings
    // object below holds the reference returned here.
    const auto method =
        graph.AddObject(Classes().ControlMethodsClass, {static_cast<std::int32_t>(r.ControlMethod)});
    graph.Root =
        graph.AddObject(Classes().Settings, {r.SoundEnabled, r.MusicEnabled, method, r.IsRightHanded});
    return Write(graph, out);
}

formats::Status SaveRecordSerializer::Serialize(const AnalyticsStore& r, formats::GrowableBuffer& out) {
    NrbfGraph graph;
    // The C++ type of each field decides which kind of value is stored, so it has to agree with
    // the type declared at the same position.
    graph.Root = graph.AddObject(
        Classes().Analytics, {r.TotalPlays, r.TotalPlayTime, r.TotalLaunches, r.TotalCompleted, r.TotalFailed,
                              r.TotalSkipped, r.TotalRetries, r.LastSelectedVehicleID, r.TotalLevelsUnlocked,
                              r.HasSeenIntroTutorial, r.HasSelectedControls});
    return Write(graph, out);
}

template <>
formats::Result<SettingsStore> SaveRecordSerializer::Deserialize<SettingsStore>(
    std::span<const std::uint8_t> bytes) {
    using R = formats::Result<SettingsStore>;
    auto read = Reader().Read(bytes, Classes().Settings.Name);
    if (!read) return R::Fail(read.Error());
    const NrbfGraph& graph = read.Value();
    // The graph and root refer into the read result, which must stay alive until the last member
    // has been copied out.
    const NrbfObject& root = *graph.ObjectAt(graph.Root);
    // The reader has checked every member's type; the enumeration is an inline object.
    const auto method = Member<std::int32_t>(*graph.ObjectAt(root.Members.at(2)), 0);
    // A cast would accept any number, so unknown values are refused before it. A new control
    // method must be added to this test, or saves that use it will fail to load.
    if (method != static_cast<std::int32_t>(ControlMethods::Joystick) &&
        method != static_cast<std::int32_t>(ControlMethods::Tilt)) {
        return R::Fail("ControlMethod " + std::to_string(method) + " is not a control method");
    }
    // Filled field by field, since the three-argument constructor would leave IsRightHanded true
    // whatever was stored.
    SettingsStore r;
    r.SoundEnabled = Member<bool>(root, 0);
    r.MusicEnabled = Member<bool>(root, 1);
    r.ControlMethod = static_cast<ControlMethods>(method);
    r.IsRightHanded = Member<bool>(root, 3);
    return R::Ok(r);
}

template <>
formats::Result<AnalyticsStore> SaveRecordSerializer::Deserialize<AnalyticsStore>(
    std::span<const std::uint8_t> bytes) {
    using R = formats::Result<AnalyticsStore>;
    auto read = Reader().Read(bytes, Classes().Analytics.Name);
    if (!read) return R::Fail(read.Error());
    const NrbfObject& root = *read.Value().ObjectAt(read.Value().Root);
    // The indexes follow Analytics.MemberNames. Numbers are taken as stored, with no range test
    // like the one for the control method.
    AnalyticsStore r;
    r.TotalPlays = Member<std::int32_t>(root, 0);
    r.TotalPlayTime = Member<float>(root, 1);
    r.TotalLaunches = Member<std::int32_t>(root, 2);
    r.TotalCompleted = Member<std::int32_t>(root, 3);
    r.TotalFailed = Member<std::int32_t>(root, 4);
    r.TotalSkipped = Member<std::int32_t>(root, 5);
    r.TotalRetries = Member<std::int32_t>(root, 6);
    r.LastSelectedVehicleID = Member<std::int32_t>(root, 7);
    r.TotalLevelsUnlocked = Member<std::int32_t>(root, 8);
    r.HasSeenIntroTutorial = Member<bool>(root, 9);
    r.HasSelectedControls = Member<bool>(root, 10);
    return R::Ok(r);
}

}  // namespace game
