/*
 * Turns tuning text into a VehicleTuning that is complete whatever the text holds. Parse starts
 * from the defaults, builds for each section a table of key names and setters bound to the fields
 * of that one object, then walks the lines and hands each value to its key's setter. A setter
 * writes its field after the whole value has passed and otherwise answers with a reason, which
 * Parse turns into a message. Load chooses between the built-in text and a file and logs what was
 * gathered.
 */
#include "content/vehicles/vehicle_tuning_reader.hpp"

#include <charconv>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/core/debug.hpp"
#include "engine/platform/settings.hpp"

namespace content {

// A const at namespace scope is private to its source file by default, so the definition must be
// extern too, or see such a declaration, to link with this one.
extern const std::string_view VehicleTuningText;

namespace {

// Longer lists are faults: nothing the game tunes has more entries.
constexpr std::size_t kMaxListLength = 16;

// The result is a view into `s` and is valid as long as the text behind it. Stripping '\r' makes
// files with Windows line ends read like the others.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    // Blank input has to leave here: `first` is npos, and substr would throw on it.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// A stream keeps the limits short in messages: 0 and 90 give "0 ... 90", where std::to_string
// would print six decimals.
std::string Range(float lo, float hi) {
    std::ostringstream out;
    out << lo << " ... " << hi;
    return out.str();
}

// Empty when `text` is one number in lo ... hi (NaN and infinities are out of range).
std::string ParseNumber(std::string_view text, float lo, float hi, float& out) {
    // from_chars does not skip leading blanks, so they go first. It also ignores the locale: the
    // decimal sign is a point on every machine.
    text = Trim(text);
    float v = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // For "5 kg" from_chars succeeds and stops after the 5, so the check of `end` is what refuses
    // it. A number too large for a float, such as 1e99, comes back as an error code and is
    // reported here as well.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return "'" + std::string(text) + "' is not a number";
    // Written as a negation for NaN: its comparisons are all false, so `v < lo || v > hi` would
    // let it through.
    if (!(v >= lo && v <= hi)) return std::string(text) + " is outside " + Range(lo, hi);
    out = v;
    return {};
}

// Gives one part more than there are separators, empty ones included: "1,,2" becomes "1", "" and
// "2", and empty text one empty part. Number readers then refuse the empty part instead of it
// silently vanishing.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(by);
        parts.push_back(Trim(text.substr(0, at)));
        if (at == std::string_view::npos) return parts;
        text = text.substr(at + 1);
    }
}

// Sets one field from its value text; answers why it did not (the field is then unchanged).
using Setter = std::function<std::string(std::string_view)>;
using Fields = std::vector<std::pair<std::string, Setter>>;

// The setter holds a reference to the field but copies of the limits, so the record must stay in
// place for as long as the setter is used.
Setter Number(float& field, float lo, float hi) {
    return [&field, lo, hi](std::string_view v) { return ParseNumber(v, lo, hi, field); };
}

// The match is exact: "True" or "1" is refused.
Setter Flag(bool& field) {
    return [&field](std::string_view v) -> std::string {
        if (v == "true" || v == "false") {
            field = v == "true";
            return {};
        }
        return "'" + std::string(v) + "' is not true or false";
    };
}

// `fewest` is the least number of entries accepted; kMaxListLength caps the other end. A trailing
// comma counts as an entry, so "9, 6," has three parts and fails on the empty last one.
Setter List(std::vector<float>& field, float lo, float hi, std::size_t fewest) {
    return [&field, lo, hi, fewest](std::string_view v) -> std::string {
        const std::vector<std::string_view> parts = Split(v, ',');
        if (parts.size() < fewest || parts.size() > kMaxListLength)
            return "needs " + std::to_string(fewest) + " to " + std::to_string(kMaxListLength) + " numbers";
        // Filled apart from the field, so a bad entry halfway, as in "9, 6, x", leaves the old
        // list whole.
        std::vector<float> values(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (std::string why = ParseNumber(parts[i], lo, hi, values[i]); !why.empty()) return why;
        field = std::move(values);
        return {};
    };
}

// Works like List but for exactly three entries, collected in `p` so that a bad z cannot leave a
// new x and y behind.
Setter Point(engine::Vector3& field, float lo, float hi) {
    return [&field, lo, hi](std::string_view v) -> std::string {
        const std::vector<std::string_view> parts = Split(v, ',');
        if (parts.size() != 3) return "needs three numbers x, y, z";
        engine::Vector3 p;
        for (int i = 0; i < 3; ++i)
            if (std::string why = ParseNumber(parts[std::size_t(i)], lo, hi, p[i]); !why.empty()) return why;
        field = p;
        return {};
    };
}

// Splits twice, at commas and then at colons: "800:150, 2500:230" becomes the points (800, 150)
// and (2500, 230).
Setter Curve(sdk::TorqueCurve& field) {
    return [&field](std::string_view v) -> std::string {
        const std::vector<std::string_view> parts = Split(v, ',');
        if (parts.size() > kMaxListLength)
            return "has more than " + std::to_string(kMaxListLength) + " points";
        sdk::TorqueCurve curve;
        for (std::string_view part : parts) {
            const std::vector<std::string_view> pair = Split(part, ':');
            if (pair.size() != 2) return "'" + std::string(part) + "' is not rpm:torque";
            sdk::TorqueCurve::Point p;
            if (std::string why = ParseNumber(pair[0], 0.0f, 20000.0f, p.Rpm); !why.empty()) return why;
            if (std::string why = ParseNumber(pair[1], 0.0f, 10000.0f, p.Torque); !why.empty()) return why;
            // Equal revs are refused too, so the accepted points are in strictly rising order with
            // no two at the same rpm. The first point has nothing to be compared with.
            if (!curve.Points.empty() && p.Rpm <= curve.Points.back().Rpm)
                return "rpm must rise from point to point";
            curve.Points.push_back(p);
        }
        field = std::move(curve);
        return {};
    };
}

// Names are case-sensitive, and an unknown one returns before the field is touched.
Setter DriveKind(sdk::CarController::Drive& field) {
    using Drive = sdk::CarController::Drive;
    return [&field](std::string_view v) -> std::string {
        if (v == "Front")
            field = Drive::Front;
        else if (v == "Rear")
            field = Drive::Rear;
        else if (v == "All")
            field = Drive::All;
        else
            return "'" + std::string(v) + "' is not Front, Rear or All";
        return {};
    };
}

Fields FuelFields(VehicleTuning& t) {
    return {{"MaxFuel", Number(t.MaxFuel, 0.01f, 10000.0f)}};
}

Fields BikeFields(BikeTuning& b) {
    // Must be a reference: the setters keep referring to its fields after this function returns,
    // and those of a local copy would be gone by then.
    game::BikeControl::BikeSetting& s = b.Setting;
    return {
        {"MilageNeededToUse", Number(b.MilageNeededToUse, 0.0f, 1e6f)},
        {"Mass", Number(b.Mass, 1.0f, 100000.0f)},
        {"Drag", Number(b.Drag, 0.0f, 100.0f)},
        {"MaxWheelie", Number(s.MaxWheelie, 0.0f, 90.0f)},
        {"SpeedWheelie", Number(s.SpeedWheelie, 0.0f, 1000.0f)},
        {"SlipBrake", Number(s.SlipBrake, 0.0f, 1000.0f)},
        {"Springs", Number(s.Springs, 0.0f, 1e7f)},
        {"Dampers", Number(s.Dampers, 0.0f, 1e7f)},
        {"BikePower", Number(s.BikePower, 0.0f, 100000.0f)},
        {"ShiftPower", Number(s.ShiftPower, 0.0f, 100000.0f)},
        {"BrakePower", Number(s.BrakePower, 0.0f, 1e7f)},
        {"ShiftCenter", Point(s.ShiftCenter, -10.0f, 10.0f)},
        {"MaxSteerAngle", Number(s.MaxSteerAngle, 0.0f, 90.0f)},
        {"MaxTurn", Number(s.MaxTurn, 0.0f, 100.0f)},
        {"ShiftDownRPM", Number(s.ShiftDownRPM, 0.0f, 20000.0f)},
        {"ShiftUpRPM", Number(s.ShiftUpRPM, 0.0f, 20000.0f)},
        {"IdleRPM", Number(s.IdleRPM, 0.0f, 20000.0f)},
        {"Stiffness", Number(s.Stiffness, 0.0f, 100.0f)},
        {"AutomaticGear", Flag(s.AutomaticGear)},
        // Index 0 is reverse: at least one forward gear follows it.
        {"Gears", List(s.Gears, -100.0f, 100.0f, 2)},
        {"LimitBackwardSpeed", Number(s.LimitBackwardSpeed, 0.0f, 1000.0f)},
        {"LimitForwardSpeed", Number(s.LimitForwardSpeed, 0.0f, 1000.0f)},
        {"WheelRadius", Number(b.Wheel.Radius, 0.05f, 5.0f)},
        {"WheelWeight", Number(b.Wheel.Weight, 1.0f, 100000.0f)},
        {"SuspensionDistance", Number(b.Wheel.Distance, 0.0f, 5.0f)},
    };
}

// Ratios, revs, SteerFadeSpeed and MaxSpeed have floors above zero, so text cannot set them to
// zero; torques, drag and slips may be zero.
Fields CarFields(CarTuning& c) {
    return {
        {"MilageNeededToUse", Number(c.MilageNeededToUse, 0.0f, 1e6f)},
        {"Mass", Number(c.Mass, 1.0f, 100000.0f)},
        {"DriveWheels", DriveKind(c.DriveWheels)},
        {"EngineTorque", Curve(c.EngineTorque)},
        {"IdleRpm", Number(c.IdleRpm, 100.0f, 20000.0f)},
        {"MaxRpm", Number(c.MaxRpm, 100.0f, 20000.0f)},
        {"GearRatios", List(c.GearRatios, 0.1f, 100.0f, 1)},
        {"ReverseRatio", Number(c.ReverseRatio, 0.1f, 100.0f)},
        {"FinalDrive", Number(c.FinalDrive, 0.1f, 100.0f)},
        {"UpshiftRpm", Number(c.UpshiftRpm, 100.0f, 20000.0f)},
        {"DownshiftRpm", Number(c.DownshiftRpm, 100.0f, 20000.0f)},
        {"ShiftTime", Number(c.ShiftTime, 0.0f, 10.0f)},
        {"MaxSteerAngle", Number(c.MaxSteerAngle, 0.0f, 90.0f)},
        {"SteerFadeSpeed", Number(c.SteerFadeSpeed, 0.1f, 1000.0f)},
        {"FrontBrakeTorque", Number(c.FrontBrakeTorque, 0.0f, 100000.0f)},
        {"RearBrakeTorque", Number(c.RearBrakeTorque, 0.0f, 100000.0f)},
        {"HandbrakeTorque", Number(c.HandbrakeTorque, 0.0f, 100000.0f)},
        {"AirDrag", Number(c.AirDrag, 0.0f, 100.0f)},
        {"MaxSpeed", Number(c.MaxSpeed, 0.1f, 1000.0f)},
        {"TractionSlip", Number(c.TractionSlip, 0.0f, 10.0f)},
        {"AntiLockSlip", Number(c.AntiLockSlip, 0.0f, 10.0f)},
        {"SuspensionDistance", Number(c.SuspensionDistance, 0.0f, 5.0f)},
        {"SuspensionDamper", Number(c.SuspensionDamper, 0.0f, 1e6f)},
        {"ForwardStiffness", Number(c.ForwardStiffness, 0.0f, 100.0f)},
        {"SidewaysStiffness", Number(c.SidewaysStiffness, 0.0f, 100.0f)},
    };
}

}  // namespace

VehicleTuning VehicleTuningReader::Parse(std::string_view text, const std::string& fileName,
                                         std::vector<std::string>& errors) {
    // Declared before `sections` and not replaced while the setters are in use, since they write
    // straight into its fields.
    VehicleTuning tuning;
    const std::vector<std::pair<std::string, Fields>> sections = {
        {"fuel", FuelFields(tuning)},
        {"street_bike", BikeFields(tuning.StreetBike)},
        {"police_bike", BikeFields(tuning.PoliceBike)},
        {"hatchback", CarFields(tuning.Hatchback)},
        {"police_car", CarFields(tuning.PoliceCar)},
    };
    // Together with `skipping` this tells three states apart: null and not skipping is before the
    // first header, null and skipping is under a refused header, and set is inside a known
    // section.
    const Fields* fields = nullptr;
    std::string section;
    bool skipping = false;  // under an unknown section: its keys are not reported one by one
    // Holds "section.key", so Mass may appear in both [hatchback] and [police_car], while a
    // section opened a second time still remembers its earlier keys.
    std::set<std::string> seen;
    int lineNumber = 0;
    // Left in, the mark would stick to the first line, and a [fuel] there would not start with
    // '['.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark some editors write
    auto fault = [&](const std::string& what) {
        errors.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + what);
    };
    while (!text.empty()) {
        // Counted before blank and comment lines are dropped, so messages match the line numbers
        // an editor shows.
        ++lineNumber;
        const auto eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // The last line may lack a newline. npos + 1 wraps to 0, so without this case the same
        // text would be read forever.
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        if (line.front() == '[') {
            // This also catches a lone "[", so a line that gets past has at least two characters
            // and `size() - 2` below cannot wrap.
            if (line.back() != ']') {
                fault("'" + std::string(line) + "' is not a [section] line");
                // Leaving the previous section matters: keys under a broken header would otherwise
                // be written to the wrong vehicle.
                fields = nullptr;
                skipping = true;
                continue;
            }
            section = std::string(Trim(line.substr(1, line.size() - 2)));
            fields = nullptr;
            for (const auto& [name, list] : sections)
                if (name == section) fields = &list;
            skipping = fields == nullptr;
            if (skipping) fault("unknown section [" + section + "]; its keys are skipped");
            continue;
        }
        // Splits at the first '='; a later one stays in the value and is left for the setter to
        // judge.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            fault("'" + std::string(line) + "' is not Key = value");
            continue;
        }
        const std::string key(Trim(line.substr(0, eq)));
        const std::string_view value = Trim(line.substr(eq + 1));
        // Comes after the '=' test, so a malformed line is reported even under an unknown section,
        // while its well-formed keys pass in silence.
        if (skipping) continue;
        if (!fields) {
            fault("key '" + key + "' comes before any [section]");
            continue;
        }
        const Setter* set = nullptr;
        for (const auto& [name, setter] : *fields)
            if (name == key) set = &setter;
        if (!set) {
            fault("unknown key '" + key + "' in [" + section + "]");
            continue;
        }
        // A key is marked before its value is checked, so a refused first value still uses up the
        // key: in [street_bike], "Mass = x" and then "Mass = 700" gives two faults and leaves 600.
        if (!seen.insert(section + "." + key).second) {
            fault("key '" + key + "' in [" + section + "] is set twice; the first value is kept");
            continue;
        }
        if (value.empty()) {
            fault("key '" + key + "' in [" + section + "] has no value; the built-in value is kept");
            continue;
        }
        if (std::string why = (*set)(value); !why.empty())
            fault("key '" + key + "' in [" + section + "]: " + why + "; the built-in value is kept");
    }
    return tuning;
}

VehicleTuning VehicleTuningReader::ReadFile(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // An empty file passes: copying nothing sets the fail flag of `text`, not of `in`, so Parse
    // gets empty text and returns the defaults without a fault.
    if (!in || in.bad()) {
        errors.push_back(path + ": cannot be read; the built-in tuning is used");
        return VehicleTuning{};
    }
    return Parse(text.str(), path, errors);
}

std::string_view VehicleTuningReader::BuiltInText() {
    return VehicleTuningText;
}

// Reads and parses afresh on every call, with no cache, so callers get separate records and faults
// are logged again each time.
VehicleTuning VehicleTuningReader::Load() {
    const std::string path = engine::Settings::GetString(FileSetting, "");
    std::vector<std::string> errors;
    VehicleTuning tuning =
        path.empty() ? Parse(BuiltInText(), "vehicle_tuning.txt", errors) : ReadFile(path, errors);
    for (const std::string& e : errors) engine::Debug::LogError("Vehicle tuning " + e);
    return tuning;
}

}  // namespace content
