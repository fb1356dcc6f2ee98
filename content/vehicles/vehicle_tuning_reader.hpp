#pragma once
// Reads the roster's tuning from text: sections for the fuel tank and each
// vehicle, one `Key = value` a line, `#` to the end of a line is a comment.
//
//   [fuel]
//   MaxFuel = 5
//   [street_bike]            (also police_bike)
//   Mass = 600
//   Gears = -10, 9, 6, 4.5, 3, 2.5
//   ShiftCenter = 0, -0.6, 0
//   [hatchback]              (also police_car)
//   DriveWheels = Front      (Front, Rear or All)
//   EngineTorque = 800:150, 2500:230, 4500:250, 6500:190   (rpm:N*m, rising rpm)
//
// The text built into the program is content/vehicles/vehicle_tuning.txt; the
// setting "vehicles.tuningFile" names a file to read instead. Every fault (a
// file that cannot be read, a line that is not `Key = value`, an unknown
// section or key, a value that does not parse or is out of range, a key given
// twice) is one message naming the file, the line and the key; what it broke
// keeps the built-in value and the rest of the file still counts.
#include <string>
#include <string_view>
#include <vector>

#include "content/vehicles/vehicle_tuning.hpp"

namespace content {

class VehicleTuningReader {
public:
    static constexpr const char* FileSetting = "vehicles.tuningFile";

    // The tuning the text gives over the built-in values; one message per fault in `errors`.
    static VehicleTuning Parse(std::string_view text, const std::string& fileName,
                               std::vector<std::string>& errors);
    static VehicleTuning ReadFile(const std::string& path, std::vector<std::string>& errors);
    // The text in the program.
    static std::string_view BuiltInText();
    // The file of the setting when there is one, else the built-in text; each fault is logged as an error.
    static VehicleTuning Load();
};

}  // namespace content
