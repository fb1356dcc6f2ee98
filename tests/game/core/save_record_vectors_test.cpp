// The two save records against the reference messages: the same bytes and
// buffer from our writer, the same values from our reader.
#include <gtest/gtest.h>

#include "formats/base64.hpp"
#include "formats/support/vector_files.hpp"
#include "game/core/save_record_serializer.hpp"

namespace {

using namespace game;
using testing_support::ReadNrbfVectorBytes;
using testing_support::ReadNrbfVectorJson;
using testing_support::ReadNrbfVectorText;

// The JSON holds the control method as a number, so it is read as an int and cast. IsRightHanded
// is not a constructor argument and has to be set afterwards, or the record would keep its
// default.
SettingsStore SettingsFromJson(const nlohmann::json& v) {
    SettingsStore s(v["SoundEnabled"], v["MusicEnabled"],
                    static_cast<ControlMethods>(v["ControlMethod"].get<int>()));
    s.IsRightHanded = v["IsRightHanded"];
    return s;
}

// A field added to AnalyticsStore needs its line here too, or the record built from the JSON keeps
// the default for it. The keys must exist, because operator[] on a const json does not insert a
// missing one.
AnalyticsStore AnalyticsFromJson(const nlohmann::json& v) {
    AnalyticsStore a;
    a.TotalPlays = v["TotalPlays"];
    a.TotalPlayTime = v["TotalPlayTime"];
    a.TotalLaunches = v["TotalLaunches"];
    a.TotalCompleted = v["TotalCompleted"];
    a.TotalFailed = v["TotalFailed"];
    a.TotalSkipped = v["TotalSkipped"];
    a.TotalRetries = v["TotalRetries"];
    a.LastSelectedVehicleID = v["LastSelectedVehicleID"];
    a.TotalLevelsUnlocked = v["TotalLevelsUnlocked"];
    a.HasSeenIntroTutorial = v["HasSeenIntroTutorial"];
    a.HasSelectedControls = v["HasSelectedControls"];
    return a;
}

// An ASSERT_ that fails here returns from this helper only, so the caller's loop still goes on to
// the next name.
template <typename Record>
void CheckCase(const std::string& name, const Record& record) {
    SCOPED_TRACE(name);
    const auto meta = ReadNrbfVectorJson(name + ".json");
    formats::GrowableBuffer buffer;
    const auto status = SaveRecordSerializer::Serialize(record, buffer);
    ASSERT_TRUE(status) << status.Error();
    const auto expected = ReadNrbfVectorBytes(name + ".bin");
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.Written().begin(), buffer.Written().end()), expected);
    // Capacity is compared as well as content: a buffer that grew in other steps could hold the
    // same message and still fail here.
    EXPECT_EQ(buffer.Capacity(), meta["buffer_capacity"].get<std::size_t>());
    const std::string stored = ReadNrbfVectorText(name + ".buffer.b64");
    EXPECT_EQ(formats::Base64::Encode(buffer.Storage()), stored);

    // The reader is fed the reference bytes and not our own output, so a mistake shared by writer
    // and reader cannot cancel out.
    auto fromBin = SaveRecordSerializer::Deserialize<Record>(expected);
    ASSERT_TRUE(fromBin) << fromBin.Error();
    EXPECT_TRUE(fromBin.Value() == record);
    auto fromBuffer = SaveRecordSerializer::Deserialize<Record>(formats::Base64::Decode(stored).Value());
    ASSERT_TRUE(fromBuffer) << fromBuffer.Error();
    EXPECT_TRUE(fromBuffer.Value() == record);
}

TEST(SaveRecordVectors, SettingsMatchTheReferenceMessages) {
    // CheckCase builds its record from the JSON, so only this line ties a default-constructed
    // store to the reference defaults.
    EXPECT_TRUE(SettingsFromJson(ReadNrbfVectorJson("settings_default.json")["value"]) == SettingsStore());
    for (const char* name : {"settings_default", "settings_custom"}) {
        CheckCase(name, SettingsFromJson(ReadNrbfVectorJson(std::string(name) + ".json")["value"]));
    }
}

TEST(SaveRecordVectors, AnalyticsMatchTheReferenceMessages) {
    EXPECT_TRUE(AnalyticsFromJson(ReadNrbfVectorJson("analytics_default.json")["value"]) == AnalyticsStore());
    for (const char* name : {"analytics_default", "analytics_custom"}) {
        CheckCase(name, AnalyticsFromJson(ReadNrbfVectorJson(std::string(name) + ".json")["value"]));
    }
}

TEST(SaveRecordVectors, OneRecordIsNotReadAsTheOther) {
    auto settings =
        SaveRecordSerializer::Deserialize<SettingsStore>(ReadNrbfVectorBytes("analytics_custom.bin"));
    // This must stop the test on success, since the next line reads the error of a failed result.
    ASSERT_FALSE(settings);
    EXPECT_NE(settings.Error().find("root object"), std::string::npos) << settings.Error();
    auto analytics =
        SaveRecordSerializer::Deserialize<AnalyticsStore>(ReadNrbfVectorBytes("settings_custom.bin"));
    EXPECT_FALSE(analytics);
}

TEST(SaveRecordVectors, UnknownControlMethodIsRefused) {
    auto bytes = ReadNrbfVectorBytes("settings_custom.bin");
    // The offset is fixed for this one vector. If its layout changes, the test stops here instead
    // of patching an unrelated byte.
    ASSERT_EQ(bytes[0x102], 1);  // value__ of the inline GameManager+ControlMethods
    bytes[0x102] = 7;
    auto read = SaveRecordSerializer::Deserialize<SettingsStore>(bytes);
    ASSERT_FALSE(read);
    // The message has to name the refused number, so a failure for some other reason does not
    // pass.
    EXPECT_NE(read.Error().find("ControlMethod 7"), std::string::npos) << read.Error();
}

}  // namespace
