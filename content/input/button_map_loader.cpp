/*
 * Turns the button map's JSON text into axis and button tables, and compares the names in them
 * with those the game uses. Load chooses the text, from a file or the built-in copy, and both go
 * through Parse. The parsing helpers hand down a growing description of the current place, and the
 * first fault throws a TableFault that Parse turns into an error message, so a half-read table is
 * never returned. MergedAxes and Check work on a finished table; Load does not call them, which
 * leaves that step to its caller.
 */
#include "content/input/button_map_loader.hpp"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/debug.hpp"
#include "engine/input/key_code.hpp"
#include "engine/platform/settings.hpp"

namespace content {

// Without extern, a const at namespace scope would be a separate constant private to this source
// file.
extern const std::string_view ButtonMapJsonText;

namespace {

using nlohmann::json;

// Faults in the file stop the parse with a message that says where.
struct TableFault {
    std::string message;
};

// Never returns, so callers can use the checked value on the next line without an else branch.
[[noreturn]] void Fail(const std::string& message) {
    throw TableFault{message};
}

// The result refers into the parsed document and is valid only while that document lives. In
// nlohmann::json, find on a value that is not an object gives end(), so such a value is reported
// as a missing field.
const json& Field(const json& object, const char* name, const std::string& where) {
    auto it = object.find(name);
    if (it == object.end()) Fail(where + ": \"" + name + "\" is missing");
    return *it;
}

engine::KeyCode Key(const json& value, const std::string& where) {
    if (!value.is_string()) Fail(where + ": a key name must be text");
    engine::KeyCode k = engine::KeyCodes::FromName(value.get<std::string>());
    // None stands for a failed lookup, so it cannot be asked for by name. A key that should stay
    // unset is left out of the file.
    if (k == engine::KeyCode::None) Fail(where + ": unknown key \"" + value.get<std::string>() + "\"");
    return k;
}

// Reads an optional number: an absent field gives the fallback, while a present one of the wrong
// kind is a fault.
template <typename T>
T Number(const json& object, const char* name, T fallback, const std::string& where) {
    auto it = object.find(name);
    if (it == object.end()) return fallback;
    if (!it->is_number()) Fail(where + ": \"" + name + "\" must be a number");
    // Converting a value the type cannot hold is undefined, so it is checked first.
    const double value = it->get<double>();
    // The test asks for a value inside the range and negates that, so a value that compares false
    // with everything fails too. With T as int, 3000000000 is above 2147483647 and is refused.
    if (!(value >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
          value <= static_cast<double>(std::numeric_limits<T>::max())))
        Fail(where + ": \"" + name + "\" is out of range");
    // For an integer T the fraction is dropped, so 2.7 becomes 2.
    return static_cast<T>(value);
}

// Only the name is required. Every other field keeps the default of a fresh InputAxis when the
// file leaves it out, which is why the current member is passed as the fallback below.
engine::InputAxis ParseAxis(const json& a, const std::string& where) {
    if (!a.is_object()) Fail(where + ": an axis must be an object");
    engine::InputAxis axis;
    const json& name = Field(a, "name", where);
    if (!name.is_string() || name.get<std::string>().empty())
        Fail(where + ": \"name\" must be non-empty text");
    axis.name = name.get<std::string>();
    // From here on faults carry the name as well as the index, for example: axes[2] ("Lean").
    std::string at = where + " (\"" + axis.name + "\")";
    auto button = [&](const char* field, engine::KeyCode& out) {
        // An absent field leaves the key code untouched; a present one must name a known key.
        if (auto it = a.find(field); it != a.end()) out = Key(*it, at + " " + field);
    };
    button("negativeButton", axis.negativeButton);
    button("positiveButton", axis.positiveButton);
    button("altNegativeButton", axis.altNegativeButton);
    button("altPositiveButton", axis.altPositiveButton);
    axis.gravity = Number(a, "gravity", axis.gravity, at);
    axis.dead = Number(a, "dead", axis.dead, at);
    axis.sensitivity = Number(a, "sensitivity", axis.sensitivity, at);
    axis.axis = Number(a, "axis", axis.axis, at);
    axis.joyNum = Number(a, "joyNum", axis.joyNum, at);
    // A present value other than true, including one that is not a boolean, sets the flag to false
    // without a fault. The same goes for invert.
    if (auto it = a.find("snap"); it != a.end()) axis.snap = it->is_boolean() && it->get<bool>();
    if (auto it = a.find("invert"); it != a.end()) axis.invert = it->is_boolean() && it->get<bool>();
    if (auto it = a.find("type"); it != a.end()) {
        // A type that is not text matches none of the names and ends in the fault below, where
        // dump shows the value as written.
        std::string type = it->is_string() ? it->get<std::string>() : "";
        if (type == "KeyOrMouseButton") {
            axis.type = engine::AxisType::KeyOrMouseButton;
        } else if (type == "MouseMovement") {
            axis.type = engine::AxisType::MouseMovement;
        } else if (type == "JoystickAxis") {
            axis.type = engine::AxisType::JoystickAxis;
        } else {
            Fail(at + ": unknown axis type " + it->dump());
        }
    }
    return axis;
}

// Fills one device's three members of a ButtonMapping through the references. InputType is
// required, but both lists are optional and are read whichever type is given, so a column may hold
// keys and axes together.
void ParseColumn(const json& button, const char* column, const std::string& where, game::InputType& type,
                 std::vector<engine::KeyCode>& keys, std::vector<std::string>& axes) {
    std::string at = where + " " + column;
    const json& c = Field(button, column, where);
    if (!c.is_object()) Fail(at + ": must be an object");
    const json& t = Field(c, "InputType", at);
    std::string typeName = t.is_string() ? t.get<std::string>() : "";
    if (typeName == "Key") {
        type = game::InputType::Key;
    } else if (typeName == "Axis") {
        type = game::InputType::Axis;
    } else {
        Fail(at + ": \"InputType\" must be \"Key\" or \"Axis\", not " + t.dump());
    }
    if (auto it = c.find("KeyName"); it != c.end()) {
        if (!it->is_array()) Fail(at + ": \"KeyName\" must be a list");
        // List order is kept, and one unknown key name rejects the whole table.
        for (const json& k : *it) keys.push_back(Key(k, at));
    }
    if (auto it = c.find("AxisName"); it != c.end()) {
        if (!it->is_array()) Fail(at + ": \"AxisName\" must be a list");
        for (const json& n : *it) {
            if (!n.is_string() || n.get<std::string>().empty())
                Fail(at + ": an axis name must be non-empty text");
            // Only the form of the name is tested here. Whether such an axis exists is left to
            // Check, which needs the merged axes.
            axes.push_back(n.get<std::string>());
        }
    }
}

game::ButtonMapping ParseButton(const json& b, const std::string& where) {
    if (!b.is_object()) Fail(where + ": a button must be an object");
    game::ButtonMapping m;
    const json& name = Field(b, "RefName", where);
    if (!name.is_string() || name.get<std::string>().empty())
        Fail(where + ": \"RefName\" must be non-empty text");
    m.RefName = name.get<std::string>();
    // Each level extends the description, so a fault deep inside reads like: buttons[0] "dpad_up"
    // Xbox: "InputType" is missing.
    std::string at = where + " \"" + m.RefName + "\"";
    // Each call pairs a column name with that device's own three members. All six columns are
    // required, because ParseColumn fetches its column through Field.
    ParseColumn(b, "Keyboard", at, m.KeyboardInputType, m.KeyboardKeyName, m.KeyboardAxisName);
    ParseColumn(b, "Xbox", at, m.XboxInputType, m.XboxKeyName, m.XboxAxisName);
    ParseColumn(b, "Sony", at, m.SonyInputType, m.SonyKeyName, m.SonyAxisName);
    ParseColumn(b, "Sony_DS3", at, m.Sony_DS3InputType, m.Sony_DS3KeyName, m.Sony_DS3AxisName);
    ParseColumn(b, "Amazon", at, m.AmazonInputType, m.AmazonKeyName, m.AmazonAxisName);
    ParseColumn(b, "Default", at, m.DefaultInputType, m.DefaultKeyName, m.DefaultAxisName);
    return m;
}

// Every logical button the input manager reads.
const char* const QueriedButtons[] = {
    "right_trigger",
    "btn_bottom",
    "dpad_up",
    "left_trigger",
    "btn_left",
    "dpad_down",
    "left_analog_horizontal",
    "dpad_left",
    "dpad_right",
    "left_analog_vertical",
    "left_bumper",
    "right_bumper",
    "btn_start",
    "btn_select",
    "btn_top",
    "btn_right",
};
// The virtual axes touch controls, tilt and the game manager set.
const char* const VirtualAxes[] = {
    "Horizontal_TouchInput", "Vertical_TouchInput", "Lean_TouchInput", "Horizontal", "Vertical",
    "Acceleration"};

}  // namespace

// The error text is written only on failure. Success does not clear it, so callers should go by
// the returned optional.
std::optional<ButtonMapTable> ButtonMapLoader::Parse(std::string_view text, std::string& error) {
    json doc;
    try {
        // Parsed in a try of its own, so that bad syntax is told apart from well-formed JSON with
        // the wrong contents.
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // syntax, and numbers too large for a double
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    try {
        if (!doc.is_object()) Fail("the top level must be an object");
        ButtonMapTable table;
        // The axes list may be absent, leaving the engine's own axes in force, but the buttons
        // list is required. An empty buttons list still parses.
        if (auto it = doc.find("axes"); it != doc.end()) {
            if (!it->is_array()) Fail("\"axes\" must be a list");
            for (std::size_t i = 0; i < it->size(); ++i)
                table.Axes.push_back(ParseAxis((*it)[i], "axes[" + std::to_string(i) + "]"));
        }
        const json& buttons = Field(doc, "buttons", "the table");
        if (!buttons.is_array()) Fail("\"buttons\" must be a list");
        for (std::size_t i = 0; i < buttons.size(); ++i)
            table.Buttons.push_back(ParseButton(buttons[i], "buttons[" + std::to_string(i) + "]"));
        return table;
    } catch (const TableFault& f) {
        // The table was local to the try block, so whatever had been read before the fault is
        // discarded.
        error = f.message;
    } catch (const json::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

std::optional<ButtonMapTable> ButtonMapLoader::LoadFile(const std::string& path, std::string& error) {
    // Binary mode passes the bytes on unchanged, with no line-ending conversion.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The temporary string lasts until Parse returns, and the table holds its own copies of the
    // names, so nothing refers to the text afterwards.
    return Parse(text.str(), error);
}

std::string_view ButtonMapLoader::BuiltInJson() {
    return ButtonMapJsonText;
}

ButtonMapTable ButtonMapLoader::Load() {
    std::string path = engine::Settings::GetString(FileSetting, "");
    std::string error;
    if (!path.empty()) {
        // A bad file is not fatal: its fault is logged and the built-in table is used whole, with
        // nothing mixed in from the file.
        if (auto table = LoadFile(path, error)) return *table;
        engine::Debug::LogError("Button map " + path + ": " + error + "; using the built-in table");
    }
    if (auto table = Parse(BuiltInJson(), error)) return *table;
    engine::Debug::LogError("Built-in button map: " + error);
    // The last resort is an empty table. MergedAxes then gives just the engine's axes, and no
    // buttons are mapped.
    return {};
}

std::vector<engine::InputAxis> ButtonMapLoader::MergedAxes(const std::vector<engine::InputAxis>& gameAxes) {
    std::set<std::string> replaced;
    // Names are collected first, because one game entry replaces every engine entry that shares
    // its name, however many there are.
    for (const engine::InputAxis& a : gameAxes) replaced.insert(a.name);
    std::vector<engine::InputAxis> merged;
    for (engine::InputAxis& a : engine::InputAxis::DefaultTable()) {
        if (!replaced.count(a.name)) merged.push_back(std::move(a));
    }
    // Game entries go after the remaining engine ones, in file order. Entries that repeat a name
    // within the game's list are all kept.
    merged.insert(merged.end(), gameAxes.begin(), gameAxes.end());
    return merged;
}

// Collects all the faults instead of stopping at the first, so one run shows everything to mend.
// An empty result means that every name was found.
std::vector<std::string> ButtonMapLoader::Check(const ButtonMapTable& table) {
    std::vector<std::string> faults;
    std::set<std::string> buttons, axes;
    for (const game::ButtonMapping& m : table.Buttons) buttons.insert(m.RefName);
    // Uses the merged list, since a button may read an axis that only the engine's defaults
    // provide.
    for (const engine::InputAxis& a : MergedAxes(table.Axes)) axes.insert(a.name);
    for (const char* name : QueriedButtons) {
        if (!buttons.count(name)) faults.push_back("no button \"" + std::string(name) + "\"");
    }
    for (const char* name : VirtualAxes) {
        if (!axes.count(name)) faults.push_back("no axis \"" + std::string(name) + "\"");
    }
    for (const game::ButtonMapping& m : table.Buttons) {
        // Pointers avoid copying the six lists. An unknown axis used in two columns of one button
        // is reported twice, with the same text.
        for (const auto* column : {&m.KeyboardAxisName, &m.XboxAxisName, &m.SonyAxisName, &m.Sony_DS3AxisName,
                                   &m.AmazonAxisName, &m.DefaultAxisName}) {
            for (const std::string& a : *column) {
                if (!axes.count(a))
                    faults.push_back("\"" + m.RefName + "\" reads the unknown axis \"" + a + "\"");
            }
        }
    }
    return faults;
}

}  // namespace content
