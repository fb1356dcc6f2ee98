/*
 * Checks how tuning text for bikes and cars becomes a VehicleTuning, what happens to text with
 * mistakes in it, and how the car builder passes the numbers on to a car. The ExpectSame overloads
 * do the comparing: the one for a whole tuning calls the bike and car ones, and a
 * default-constructed VehicleTuning stands for the built-in values. The parsing tests hand text
 * straight to Parse and look at the error list it fills. The last test goes through Load instead,
 * so it depends on the global settings, a real file and the debug capture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "content/traffic/traffic_layers.hpp"
#include "content/vehicles/car_builder.hpp"
#include "content/vehicles/vehicle_tuning_reader.hpp"
#include "engine/core/debug.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/platform/settings.hpp"
#include "support/scene_fixture.hpp"

namespace {

using content::BikeTuning;
using content::CarTuning;
using content::VehicleTuning;
using content::VehicleTuningReader;
using Drive = sdk::CarController::Drive;

// Flattens a curve to rpm, torque, rpm, torque, so that two curves compare as plain vectors and a
// mismatch prints its numbers. The points 800:190 and 2500:290 become {800, 190, 2500, 290}.
std::vector<float> Curve(const sdk::TorqueCurve& c) {
    std::vector<float> out;
    for (const auto& p : c.Points) out.insert(out.end(), {p.Rpm, p.Torque});
    return out;
}

// Compares field by field, so a field added to the bike tuning goes unchecked until it is listed
// here too.
void ExpectSame(const BikeTuning& a, const BikeTuning& b, const char* which) {
    // The trace puts the vehicle's name on failures below. Without it the loop's message shows two
    // numbers and no hint of which bike they belong to.
    SCOPED_TRACE(which);
    const auto &s = a.Setting, &t = b.Setting;
    EXPECT_EQ(a.MilageNeededToUse, b.MilageNeededToUse);
    EXPECT_EQ(a.Mass, b.Mass);
    EXPECT_EQ(a.Drag, b.Drag);
    // The first entry spells out std::pair, which fixes the type of the list, and the bare braces
    // after it are read as that same pair type. A failure names x and y, not the field, so the two
    // printed values have to be matched to the list.
    for (auto [x, y] : {std::pair{s.MaxWheelie, t.MaxWheelie},
                        {s.SpeedWheelie, t.SpeedWheelie},
                        {s.SlipBrake, t.SlipBrake},
                        {s.Springs, t.Springs},
                        {s.Dampers, t.Dampers},
                        {s.BikePower, t.BikePower},
                        {s.ShiftPower, t.ShiftPower},
                        {s.BrakePower, t.BrakePower},
                        {s.MaxSteerAngle, t.MaxSteerAngle},
                        {s.MaxTurn, t.MaxTurn},
                        {s.ShiftDownRPM, t.ShiftDownRPM},
                        {s.ShiftUpRPM, t.ShiftUpRPM},
                        {s.IdleRPM, t.IdleRPM},
                        {s.Stiffness, t.Stiffness},
                        {s.LimitBackwardSpeed, t.LimitBackwardSpeed},
                        {s.LimitForwardSpeed, t.LimitForwardSpeed},
                        {a.Wheel.Radius, b.Wheel.Radius},
                        {a.Wheel.Weight, b.Wheel.Weight},
                        {a.Wheel.Distance, b.Wheel.Distance}})
        EXPECT_EQ(x, y);
    // These three are not single numbers like those in the list above, so they are compared on
    // their own.
    EXPECT_EQ(s.ShiftCenter, t.ShiftCenter);
    EXPECT_EQ(s.AutomaticGear, t.AutomaticGear);
    EXPECT_EQ(s.Gears, t.Gears);
}

// Follows the same scheme as the bike overload: the enum, the curve and the gear list are compared
// singly, the plain numbers in one loop. A new car field must be added here to be covered.
void ExpectSame(const CarTuning& a, const CarTuning& b, const char* which) {
    SCOPED_TRACE(which);
    EXPECT_EQ(a.DriveWheels, b.DriveWheels);
    EXPECT_EQ(Curve(a.EngineTorque), Curve(b.EngineTorque));
    EXPECT_EQ(a.GearRatios, b.GearRatios);
    for (auto [x, y] : {std::pair{a.MilageNeededToUse, b.MilageNeededToUse},
                        {a.Mass, b.Mass},
                        {a.IdleRpm, b.IdleRpm},
                        {a.MaxRpm, b.MaxRpm},
                        {a.ReverseRatio, b.ReverseRatio},
                        {a.FinalDrive, b.FinalDrive},
                        {a.UpshiftRpm, b.UpshiftRpm},
                        {a.DownshiftRpm, b.DownshiftRpm},
                        {a.ShiftTime, b.ShiftTime},
                        {a.MaxSteerAngle, b.MaxSteerAngle},
                        {a.SteerFadeSpeed, b.SteerFadeSpeed},
                        {a.FrontBrakeTorque, b.FrontBrakeTorque},
                        {a.RearBrakeTorque, b.RearBrakeTorque},
                        {a.HandbrakeTorque, b.HandbrakeTorque},
                        {a.AirDrag, b.AirDrag},
                        {a.MaxSpeed, b.MaxSpeed},
                        {a.TractionSlip, b.TractionSlip},
                        {a.AntiLockSlip, b.AntiLockSlip},
                        {a.SuspensionDistance, b.SuspensionDistance},
                        {a.SuspensionDamper, b.SuspensionDamper},
                        {a.ForwardStiffness, b.ForwardStiffness},
                        {a.SidewaysStiffness, b.SidewaysStiffness}})
        EXPECT_EQ(x, y);
}

// The labels passed on end up in the trace, which tells the two bikes and the two cars apart when
// the same field fails.
void ExpectSame(const VehicleTuning& a, const VehicleTuning& b) {
    EXPECT_EQ(a.MaxFuel, b.MaxFuel);
    ExpectSame(a.StreetBike, b.StreetBike, "street bike");
    ExpectSame(a.PoliceBike, b.PoliceBike, "police bike");
    ExpectSame(a.Hatchback, b.Hatchback, "hatchback");
    ExpectSame(a.PoliceCar, b.PoliceCar, "police car");
}

// Holds the built-in text and the struct's default values to each other. A number changed in one
// has to be changed in the other, and in the literals below if it is listed there.
TEST(VehicleTuningTest, TheShippedFileLoadsCleanAndGivesTodaysValues) {
    std::vector<std::string> errors;
    VehicleTuning shipped = VehicleTuningReader::Parse(VehicleTuningReader::BuiltInText(), "shipped", errors);
    // The streamed message is evaluated only when the check fails, and then the list has at least
    // one entry, so front() is not called on an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Once this holds, the literals that follow pin the struct defaults as well as the text.
    ExpectSame(shipped, VehicleTuning{});
    // The values the autopilot and the ride tests were tuned on.
    EXPECT_EQ(shipped.MaxFuel, 5.0f);
    EXPECT_EQ(shipped.StreetBike.MilageNeededToUse, 0.0f);
    EXPECT_EQ(shipped.PoliceBike.MilageNeededToUse, 5.0f);
    EXPECT_EQ(shipped.Hatchback.MilageNeededToUse, 10.0f);
    EXPECT_EQ(shipped.PoliceCar.MilageNeededToUse, 25.0f);
    EXPECT_EQ(shipped.StreetBike.Mass, 600.0f);
    EXPECT_EQ(shipped.StreetBike.Setting.Springs, 25000.0f);
    EXPECT_EQ(shipped.StreetBike.Setting.Dampers, 3500.0f);
    EXPECT_EQ(shipped.StreetBike.Setting.MaxWheelie, 28.0f);
    EXPECT_EQ(shipped.PoliceCar.Mass, 1350.0f);
    EXPECT_EQ(shipped.PoliceCar.DriveWheels, Drive::Rear);
    // Read the list in twos: 190 torque at 800 rpm, 290 at 2500, 320 at 4500 and 250 at 6500.
    EXPECT_EQ(Curve(shipped.PoliceCar.EngineTorque),
              (std::vector<float>{800, 190, 2500, 290, 4500, 320, 6500, 250}));
    EXPECT_EQ(shipped.PoliceCar.MaxSpeed, 62.0f);
    EXPECT_EQ(shipped.PoliceCar.AirDrag, 0.85f);
    EXPECT_EQ(shipped.Hatchback.DriveWheels, Drive::Front);
}

class VehicleTuningSceneTest : public testing_support::SceneFixture {};

// Compares the hatchback's default tuning with a CarController that no builder has touched, so a
// change to the controller's own defaults shows up here as a difference.
TEST_F(VehicleTuningSceneTest, TheHatchbackKeepsTheCarPackagesOwnDefaultsApartFromItsDrive) {
    auto* car = scene->CreateGameObject("Car")->AddComponent<sdk::CarController>();
    CarTuning package = VehicleTuning{}.Hatchback;
    package.DriveWheels = car->DriveWheels;
    // Starting from a copy makes the fields that are not overwritten below equal from the outset.
    // Mileage, mass, the two suspension values and the two stiffness values are therefore not
    // tested here, and neither is the drive, which was taken from the car.
    CarTuning fromCar = package;
    fromCar.EngineTorque = car->EngineTorque;
    fromCar.GearRatios = car->GearRatios;
    // Pairs the address of a field with the value to put there. The loop works on copies of the
    // pairs, so the write has to go through the pointer to reach fromCar.
    for (auto [field, value] : {std::pair{&fromCar.IdleRpm, car->IdleRpm},
                                {&fromCar.MaxRpm, car->MaxRpm},
                                {&fromCar.ReverseRatio, car->ReverseRatio},
                                {&fromCar.FinalDrive, car->FinalDrive},
                                {&fromCar.UpshiftRpm, car->UpshiftRpm},
                                {&fromCar.DownshiftRpm, car->DownshiftRpm},
                                {&fromCar.ShiftTime, car->ShiftTime},
                                {&fromCar.MaxSteerAngle, car->MaxSteerAngle},
                                {&fromCar.SteerFadeSpeed, car->SteerFadeSpeed},
                                {&fromCar.FrontBrakeTorque, car->FrontBrakeTorque},
                                {&fromCar.RearBrakeTorque, car->RearBrakeTorque},
                                {&fromCar.HandbrakeTorque, car->HandbrakeTorque},
                                {&fromCar.AirDrag, car->AirDrag},
                                {&fromCar.MaxSpeed, car->MaxSpeed},
                                {&fromCar.TractionSlip, car->TractionSlip},
                                {&fromCar.AntiLockSlip, car->AntiLockSlip}})
        *field = value;
    ExpectSame(package, fromCar, "hatchback against the package");
}

// Mass, top speed and mileage are set away from the police car's defaults of 1350, 62 and 25. A
// builder that ignored its tuning argument would fail on them.
TEST_F(VehicleTuningSceneTest, TheCarBuilderTakesItsNumbersFromTheTuning) {
    VehicleTuning tuning;
    tuning.PoliceCar.Mass = 1500.0f;
    tuning.PoliceCar.MaxSpeed = 40.0f;
    tuning.PoliceCar.ForwardStiffness = 1.1f;
    tuning.PoliceCar.MilageNeededToUse = 30.0f;
    game::VehicleData entry = content::CarBuilder::Build(
        *scene, content::CarBuilder::Kind::Police, content::TrafficLayers::Register(), tuning.PoliceCar);
    // The mileage and the body are read from the returned entry, while the driving values are read
    // from the controller on the entry's container.
    EXPECT_EQ(entry.MilageNeededToUse, 30.0f);
    EXPECT_EQ(entry.SelfBody->mass, 1500.0f);
    auto* car = entry.Container->GetComponent<sdk::CarController>();
    // The checks below dereference the controller, so the test has to stop here if there is none.
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->MaxSpeed, 40.0f);
    // The drive was not changed above, so this shows that an untouched default reaches the car as
    // well.
    EXPECT_EQ(car->DriveWheels, Drive::Rear);
    for (const auto& wheel : car->Wheels) EXPECT_EQ(wheel->forwardFriction.stiffness, 1.1f);
}

// One row of the fault table: a small tuning text and a piece of the error expected for it. The
// piece is searched for inside the message, so a row can leave out the file name and line number.
struct Fault {
    const char* text;
    const char* message;  // in the one error
};

// Runs Parse on one fault at a time. A row must yield exactly one error, and apart from the row
// that sets Mass twice, the resulting tuning must equal the defaults.
TEST(VehicleTuningTest, EachFaultIsOneErrorNamingFileLineAndKeyAndKeepsTheBuiltInValue) {
    const Fault faults[] = {
        {"[street_bike]\nMass = heavy\n",
         "tuning.txt:2: key 'Mass' in [street_bike]: 'heavy' is not a number"},
        {"[street_bike]\n\n# a comment\nMass = -5\n",
         "tuning.txt:4: key 'Mass' in [street_bike]: -5 is outside 1"},
        {"[street_bike]\nMass = nan\n", "key 'Mass' in [street_bike]: nan is outside"},
        {"[street_bike]\nMass = inf\n", "key 'Mass' in [street_bike]: inf is outside"},
        {"[street_bike]\nMass = 1e39\n", "'1e39' is not a number"},
        {"[street_bike]\nMass = 600 kg\n", "'600 kg' is not a number"},
        {"[street_bike]\nMass =\n", "key 'Mass' in [street_bike] has no value"},
        {"[street_bike]\nMass = 700\nMass = 800\n", "tuning.txt:3: key 'Mass' in [street_bike] is set twice"},
        {"[street_bike]\nHorsepower = 90\n", "tuning.txt:2: unknown key 'Horsepower' in [street_bike]"},
        {"[street_bike]\nMass 600\n", "tuning.txt:2: 'Mass 600' is not Key = value"},
        {"Mass = 600\n", "tuning.txt:1: key 'Mass' comes before any [section]"},
        {"[boat]\nMass = 600\nMass = 601\n", "tuning.txt:1: unknown section [boat]"},
        {"[street_bike\nMass = 600\n", "tuning.txt:1: '[street_bike' is not a [section] line"},
        {"[street_bike]\nGears = -10\n", "key 'Gears' in [street_bike]: needs 2 to 16 numbers"},
        {"[street_bike]\nGears = -10, 9, , 3\n", "key 'Gears' in [street_bike]: '' is not a number"},
        {"[street_bike]\nAutomaticGear = yes\n",
         "key 'AutomaticGear' in [street_bike]: 'yes' is not true or false"},
        {"[street_bike]\nShiftCenter = 0, -0.6\n", "key 'ShiftCenter' in [street_bike]: needs three numbers"},
        {"[hatchback]\nDriveWheels = Sideways\n",
         "key 'DriveWheels' in [hatchback]: 'Sideways' is not Front, Rear"},
        {"[hatchback]\nEngineTorque = 800:150, 700:200\n",
         "key 'EngineTorque' in [hatchback]: rpm must rise"},
        {"[hatchback]\nEngineTorque = 800\n", "key 'EngineTorque' in [hatchback]: '800' is not rpm:torque"},
        {"[hatchback]\nEngineTorque = 800:150:3\n", "'800:150:3' is not rpm:torque"},
        {"[hatchback]\nSteerFadeSpeed = 0\n", "key 'SteerFadeSpeed' in [hatchback]: 0 is outside"},
        {"[fuel]\nMaxFuel = 0\n", "key 'MaxFuel' in [fuel]: 0 is outside"},
    };
    const VehicleTuning builtIn;
    for (const Fault& f : faults) {
        // Shows the faulty text with a failure, which is how the row is found in the table.
        SCOPED_TRACE(f.text);
        std::vector<std::string> errors;
        VehicleTuning t = VehicleTuningReader::Parse(f.text, "tuning.txt", errors);
        // The next check reads errors[0], so an empty list must end the test here. If there are
        // too many errors, the second one is printed, since that is the unexpected one.
        ASSERT_EQ(errors.size(), 1u) << (errors.size() > 1 ? errors[1] : "");
        EXPECT_NE(errors[0].find(f.message), std::string::npos) << errors[0];
        // A value given twice keeps the first, which here is not the built-in one.
        if (std::string_view(f.text).find("Mass = 700") == std::string_view::npos) ExpectSame(t, builtIn);
    }
}

// Mixes good and bad lines to show that an error costs only its own value or section. The text
// opens with a UTF-8 byte order mark and mixes both kinds of line ending, and neither may hide a
// section or become part of a value.
TEST(VehicleTuningTest, TheRestOfABrokenFileStillCounts) {
    std::vector<std::string> errors;
    VehicleTuning t = VehicleTuningReader::Parse(
        "\xEF\xBB\xBF[police_car]\r\nMass = lots\r\nMaxSpeed = 70   # faster\r\n[boat]\nSails = 2\n"
        "[fuel]\nMaxFuel = 8\n[street_bike]\nGears = -8, 7\nMass = 700\nMass = 900\n",
        "t.txt", errors);
    // The three are Mass = lots, the section [boat], and the second Mass of the street bike. Sails
    // adds no error of its own because its section is already rejected.
    EXPECT_EQ(errors.size(), 3u);
    // The unreadable value leaves the default in place, while MaxSpeed, two lines further on in
    // the same section, still takes effect.
    EXPECT_EQ(t.PoliceCar.Mass, 1350.0f);
    EXPECT_EQ(t.PoliceCar.MaxSpeed, 70.0f);
    EXPECT_EQ(t.MaxFuel, 8.0f);
    // Two gears is the shortest list the parser accepts.
    EXPECT_EQ(t.StreetBike.Setting.Gears, (std::vector<float>{-8, 7}));
    EXPECT_EQ(t.StreetBike.Mass, 700.0f) << "the first of two values is kept";
    // Both bikes have a default mass of 600, so this shows that the street bike's 700 did not
    // spill over to the police bike.
    EXPECT_EQ(t.PoliceBike.Mass, 600.0f);
}

TEST(VehicleTuningTest, AFileInTheSettingIsReadAndAMissingOneFallsBackToTheBuiltInTuning) {
    const std::string path = testing::TempDir() + "/vehicle_tuning_test.txt";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before Load opens it.
    std::ofstream(path) << "[hatchback]\nMilageNeededToUse = 12\n";
    engine::Settings::Set(VehicleTuningReader::FileSetting, path);
    // Empties the capture so that the count below covers this Load and nothing logged by earlier
    // tests.
    engine::Debug::ClearCapture();
    EXPECT_EQ(VehicleTuningReader::Load().Hatchback.MilageNeededToUse, 12.0f);
    EXPECT_EQ(engine::Debug::CaptureCount(engine::LogType::Error), 0u);
    // Removes the file but leaves the setting pointing at it, which sets up the missing-file case
    // for the second Load.
    std::remove(path.c_str());

    // The hatchback's mileage must now be the default 10 again, not the 12 read a moment ago, so
    // nothing may be kept from the first Load.
    VehicleTuning t = VehicleTuningReader::Load();
    // The settings are global. Clearing them before the checks keeps the dead path away from the
    // tests that follow, whatever the checks find.
    engine::Settings::Clear();
    ExpectSame(t, VehicleTuning{});
    EXPECT_TRUE(engine::Debug::CaptureContains(engine::LogType::Error,
                                               "Vehicle tuning " + path + ": cannot be read"));
}

}  // namespace
