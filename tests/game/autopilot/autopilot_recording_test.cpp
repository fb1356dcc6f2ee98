// Recordings keep every float exactly and refuse what is not one of theirs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/autopilot/autopilot_recording.hpp"

namespace game {
namespace {

TEST(AutopilotRecordingTest, WritingAndReadingKeepsEveryBit) {
    AutopilotRecording rec;
    // Above the largest signed 32-bit value, 2147483647, so a reader that parses into a signed int
    // would fail here.
    rec.Seed = 4000000000u;
    rec.Minutes = 2.5;
    rec.Map = 1;
    rec.FirstPause = 6.5f;
    rec.StartFuel = 0.05f;
    // The values are picked to break rounded text: the float next after 0.1, a tiny 1e-7 and a
    // negative zero. The action lists vary from none to three.
    rec.Frames = {{0.0f, 0.0f, {30}},
                  {std::nextafter(0.1f, 1.0f), -1.0f, {}},
                  {-0.333333343f, 1e-7f, {19, 21, 100}},
                  {-0.0f, 0.75f, {}}};
    std::string error;
    std::optional<AutopilotRecording> back = AutopilotRecording::Read(rec.Write(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Seed, rec.Seed);
    EXPECT_EQ(back->Minutes, rec.Minutes);
    EXPECT_EQ(back->Map, 1);
    EXPECT_EQ(back->FirstPause, rec.FirstPause);
    EXPECT_EQ(back->StartFuel, rec.StartFuel);
    ASSERT_EQ(back->Frames.size(), rec.Frames.size());
    for (std::size_t i = 0; i < rec.Frames.size(); ++i) {
        // Compares the bytes because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&back->Frames[i].Turn, &rec.Frames[i].Turn, sizeof(float)), 0) << i;
        EXPECT_EQ(back->Frames[i], rec.Frames[i]) << i;
    }
}

TEST(AutopilotRecordingTest, BrokenFilesAreRefusedWithTheLineOfTheFault) {
    const std::string top = "drivegame-recording 1\nseed 3\nminutes 0x1p+0\n";
    const std::string head = top + "map 0\nfirst_pause 150\nstart_fuel -1\n";
    struct Case {
        const char* name;
        std::string text;
        const char* where;
    } cases[] = {
        {"empty", "", "line 1"},
        {"another format", "P6\n1 1\n", "line 1"},
        {"no seed", "drivegame-recording 1\nminutes 1\n", "line 2"},
        {"seed out of range", "drivegame-recording 1\nseed 99999999999\nminutes 1\nend\n", "line 2"},
        {"negative minutes", "drivegame-recording 1\nseed 3\nminutes -1\nend\n", "line 3"},
        {"no such map", top + "map 2\nfirst_pause 150\nstart_fuel -1\nend\n", "line 4"},
        {"no first pause", top + "map 0\nstart_fuel -1\nend\n", "line 5"},
        {"cut short", head + "0 0x0p+0 0x0p+0\n", "line 7"},
        {"frames out of order", head + "0 0 0\n2 0 0\nend\n", "line 8"},
        {"missing throttle", head + "0 0x0p+0\nend\n", "line 7"},
        {"not a number", head + "0 left 0\nend\n", "line 7"},
        {"infinite", head + "0 inf 0\nend\n", "line 7"},
        {"not an action", head + "0 0 0 -4\nend\n", "line 7"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AutopilotRecording::Read(c.text, error)) << c.name;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // A file that cannot be opened has no line to name, so it gets a message of its own.
    EXPECT_FALSE(AutopilotRecording::LoadFrom("/nonexistent/recording.txt", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace game
