// The button map file: the built-in table is complete, and faulty files are
// refused with a message that says what and where.
#include "content/input/button_map_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/core/debug.hpp"
#include "engine/platform/settings.hpp"

namespace {

using content::ButtonMapLoader;

// Parse reports failure through an empty result and the text in error, so the assert has to pass
// before the table is dereferenced.
TEST(ButtonMapLoaderTest, TheBuiltInTableIsCompleteAndConsistent) {
    std::string error;
    auto table = ButtonMapLoader::Parse(ButtonMapLoader::BuiltInJson(), error);
    ASSERT_TRUE(table) << error;
    // Comparing with an empty list, rather than only asking whether there are faults, prints the
    // faults themselves when this fails.
    EXPECT_EQ(ButtonMapLoader::Check(*table), std::vector<std::string>{});
    EXPECT_EQ(table->Buttons.size(), 16u);
    // The game's "Horizontal" replaces the engine's: keys steer through the
    // d-pad buttons only, so one key press is one step in the menus.
    auto merged = ButtonMapLoader::MergedAxes(table->Axes);
    // Each axis with this name has to be a joystick axis, so an entry of another type left beside
    // the game's own would fail as well.
    for (const engine::InputAxis& a : merged) {
        if (a.name == "Horizontal") {
            EXPECT_EQ(a.type, engine::AxisType::JoystickAxis);
        }
    }
    EXPECT_TRUE(std::any_of(merged.begin(), merged.end(),
                            [](const engine::InputAxis& a) { return a.name == "Joystick Right Trigger"; }));
}

// Each case pairs a faulty text with a fragment its error must contain, and the complete button at
// the end shows that the shared pieces are valid by themselves.
TEST(ButtonMapLoaderTest, FaultyTablesAreRefusedWithTheirPlace) {
    // One valid column, and below it the five others a button needs. Joined they make a complete
    // button, so a case can leave out or spoil a single thing and be refused for that alone.
    const std::string column = R"("Keyboard": {"InputType": "Key", "KeyName": ["W"]})";
    const std::string others =
        R"("Xbox": {"InputType": "Key"}, "Sony": {"InputType": "Key"}, "Sony_DS3": {"InputType": "Key"},
           "Amazon": {"InputType": "Key"}, "Default": {"InputType": "Key"})";
    struct Case {
        std::string json;
        std::string message;
    };
    // The numbers fail at different stages. 1e999 is past the largest double, about 1.8e308, so
    // reading the JSON already fails. 1e45 fits a double but not a float, which ends near 3.4e38,
    // so it reads as JSON and is refused by the range check, which names the field.
    const Case cases[] = {
        {"{\"buttons\": [", "not valid JSON"},
        {"{\"buttons\": [1e999]}", "not valid JSON"},  // past any double: thrown apart from syntax errors
        {R"({"axes": [{"name": "Horizontal", "axis": 1e45}], "buttons": []})", "\"axis\" is out of range"},
        {R"({"axes": [{"name": "Horizontal", "gravity": -1e300}], "buttons": []})",
         "\"gravity\" is out of range"},
        {"[]", "top level"},
        {"{}", "\"buttons\" is missing"},
        {R"({"buttons": [{"RefName": "dpad_up", )" + column + "}]}",
         "buttons[0] \"dpad_up\": \"Xbox\" is missing"},
        {R"({"buttons": [{"RefName": "x", "Keyboard": {"InputType": "Key", "KeyName": ["Wiggle"]}, )" +
             others + "}]}",
         "buttons[0] \"x\" Keyboard: unknown key \"Wiggle\""},
        {R"({"buttons": [{"RefName": "x", "Keyboard": {"InputType": "Button"}, )" + others + "}]}",
         "\"InputType\" must be \"Key\" or \"Axis\""},
        {R"({"axes": [{"name": "A", "type": "Wheel"}], "buttons": []})",
         "axes[0] (\"A\"): unknown axis type"},
        {R"({"axes": [{"name": "A", "dead": "low"}], "buttons": []})", "\"dead\" must be a number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ButtonMapLoader::Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    // Parse judges the form of each entry and Check what the table as a whole lacks, so a table
    // with one well-formed button parses and is then faulted for the missing ones.
    auto ok = ButtonMapLoader::Parse(
        R"({"buttons": [{"RefName": "dpad_up", )" + column + ", " + others + "}]}", error);
    ASSERT_TRUE(ok) << error;
    auto faults = ButtonMapLoader::Check(*ok);
    EXPECT_NE(std::find(faults.begin(), faults.end(), "no button \"btn_start\""), faults.end());
}

TEST(ButtonMapLoaderTest, AFaultyFileInTheSettingFallsBackToTheBuiltInTable) {
    std::string path = testing::TempDir() + "/broken_button_map.json";
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens the file. It is valid JSON with a number as the name, which makes the error point at
    // buttons[0] and not at the syntax.
    std::ofstream(path) << "{ \"buttons\": [ { \"RefName\": 3 } ] }";
    engine::Settings::Set(ButtonMapLoader::FileSetting, path);
    // Emptied just before Load, so that the error found below can only come from this load.
    engine::Debug::ClearCapture();
    content::ButtonMapTable table = ButtonMapLoader::Load();
    // The setting is shared state: it must stay until Load has read it, and is cleared before the
    // checks so that other tests don't inherit the path.
    engine::Settings::Clear();
    std::remove(path.c_str());
    EXPECT_EQ(table.Buttons.size(), 16u);
    EXPECT_TRUE(engine::Debug::CaptureContains(engine::LogType::Error, "broken_button_map.json: buttons[0]"));
}

}  // namespace
