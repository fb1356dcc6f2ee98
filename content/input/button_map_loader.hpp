#pragma once
// The input manager's mapping table and the game's axis entries, read from
// button_map.json (built into the program; the setting "input.buttonMap"
// names a file to read instead).
//
// { "axes": [ { "name": "Vertical", "type": "JoystickAxis", "axis": 1, ... },
//             { "name": "Lean", "negativeButton": "R", "positiveButton": "F" } ],
//   "buttons": [ { "RefName": "dpad_up",
//                  "Keyboard": { "InputType": "Key", "KeyName": ["W", "UpArrow"] },
//                  "Xbox": { "InputType": "Axis", "AxisName": ["Joystick DPad Y"] }, ... } ] }
//
// Axis fields are those of engine::InputAxis ("type": "KeyOrMouseButton",
// "MouseMovement" or "JoystickAxis"; buttons by key name). The game's axis
// entries replace the engine's entries of the same name. Every button names
// all six columns: Keyboard, Xbox, Sony, Sony_DS3, Amazon, Default.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_axis.hpp"
#include "game/input/button_mapping.hpp"

namespace content {

struct ButtonMapTable {
    std::vector<engine::InputAxis> Axes;
    std::vector<game::ButtonMapping> Buttons;
};

class ButtonMapLoader {
public:
    static constexpr const char* FileSetting = "input.buttonMap";

    // Nothing and a message naming the fault when the text is not a valid table.
    static std::optional<ButtonMapTable> Parse(std::string_view json, std::string& error);
    static std::optional<ButtonMapTable> LoadFile(const std::string& path, std::string& error);
    // The table in the program.
    static std::string_view BuiltInJson();
    // The file of the setting when there is one and it is valid (a fault is
    // logged), else the built-in table.
    static ButtonMapTable Load();

    // The engine's default axes with the table's entries in place of those
    // of the same name.
    static std::vector<engine::InputAxis> MergedAxes(const std::vector<engine::InputAxis>& gameAxes);
    // Names the input manager reads and axes the buttons read that the
    // table or the merged axes lack, one message each.
    static std::vector<std::string> Check(const ButtonMapTable& table);
};

}  // namespace content
