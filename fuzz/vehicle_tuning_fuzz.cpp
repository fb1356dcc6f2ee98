// The roster's tuning reader (a file a setting may name) on arbitrary text:
// whatever the text, every number it hands the vehicles is finite and in the
// shape the controllers index (a reverse and a forward gear, a rising torque
// curve), and every fault is reported with the file's name.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "content/vehicles/vehicle_tuning_reader.hpp"
#include "fuzz/quiet_log.hpp"

namespace {

// Aborting is how a libFuzzer target reports a finding, with the current input kept as the failing
// case. Unlike assert, this test also stays in builds that define NDEBUG.
void Check(bool ok) {
    if (!ok) std::abort();
}

// std::isfinite is false for NaN and for both infinities, so one call rules out all three.
void CheckFinite(std::initializer_list<float> values) {
    for (float v : values) Check(std::isfinite(v));
}

void CheckBike(const content::BikeTuning& b) {
    const auto& s = b.Setting;
    CheckFinite({b.MilageNeededToUse, b.Mass,          b.Drag,
                 s.MaxWheelie,        s.SpeedWheelie,  s.SlipBrake,
                 s.Springs,           s.Dampers,       s.BikePower,
                 s.ShiftPower,        s.BrakePower,    s.ShiftCenter.x,
                 s.ShiftCenter.y,     s.ShiftCenter.z, s.MaxSteerAngle,
                 s.MaxTurn,           s.ShiftDownRPM,  s.ShiftUpRPM,
                 s.IdleRPM,           s.Stiffness,     s.LimitBackwardSpeed,
                 s.LimitForwardSpeed, b.Wheel.Radius,  b.Wheel.Weight,
                 b.Wheel.Distance});
    // Just these two must be positive; the other bike numbers may be zero or negative as long as
    // they are finite.
    Check(b.Mass > 0.0f && b.Wheel.Radius > 0.0f);
    // A bike's reverse and forward gears share this one list, so a list of 1 entry or of 17 stops
    // the run.
    Check(s.Gears.size() >= 2 && s.Gears.size() <= 16);
    for (float g : s.Gears) CheckFinite({g});
}

void CheckCar(const content::CarTuning& c) {
    CheckFinite({c.MilageNeededToUse,
                 c.Mass,
                 c.IdleRpm,
                 c.MaxRpm,
                 c.ReverseRatio,
                 c.FinalDrive,
                 c.UpshiftRpm,
                 c.DownshiftRpm,
                 c.ShiftTime,
                 c.MaxSteerAngle,
                 c.SteerFadeSpeed,
                 c.FrontBrakeTorque,
                 c.RearBrakeTorque,
                 c.HandbrakeTorque,
                 c.AirDrag,
                 c.MaxSpeed,
                 c.TractionSlip,
                 c.AntiLockSlip,
                 c.SuspensionDistance,
                 c.SuspensionDamper,
                 c.ForwardStiffness,
                 c.SidewaysStiffness});
    // The package divides by these.
    Check(c.SteerFadeSpeed > 0.0f && c.FinalDrive > 0.0f && c.Mass > 0.0f);
    // A car keeps its reverse gear apart in ReverseRatio, so a single ratio is enough here, where
    // a bike needs two.
    Check(!c.GearRatios.empty() && c.GearRatios.size() <= 16);
    for (float r : c.GearRatios) Check(std::isfinite(r) && r > 0.0f);
    // An empty curve passes: there is no lower bound, and the loop below then has nothing to test.
    Check(c.EngineTorque.Points.size() <= 16);
    for (std::size_t i = 0; i < c.EngineTorque.Points.size(); ++i) {
        CheckFinite({c.EngineTorque.Points[i].Rpm, c.EngineTorque.Points[i].Torque});
        // The rise must be strict: points at 1000 and 1001 pass, two points at 1000 do not.
        if (i > 0) Check(c.EngineTorque.Points[i].Rpm > c.EngineTorque.Points[i - 1].Rpm);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::QuietLog log;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    const content::VehicleTuning t = content::VehicleTuningReader::Parse(text, "fuzz.txt", errors);
    // With a start position of 0, rfind can match at index 0 alone, so this is a starts-with test
    // that does not scan the message.
    for (const std::string& e : errors) Check(e.rfind("fuzz.txt:", 0) == 0);
    // The result is checked whether or not errors were reported, so Parse has to return usable
    // values even for empty or broken text.
    CheckFinite({t.MaxFuel});
    Check(t.MaxFuel > 0.0f);
    CheckBike(t.StreetBike);
    CheckBike(t.PoliceBike);
    CheckCar(t.Hatchback);
    CheckCar(t.PoliceCar);
    return 0;
}
