#pragma once
// The roster's tuning: what content/vehicles/vehicle_tuning.txt sets, with
// the values the game ships as defaults (they stand in for anything a file
// gets wrong).
#include <vector>

#include "game/vehicles/bike_control.hpp"
#include "sdk/carphysics/car_controller.hpp"

namespace content {

struct BikeTuning {
    float MilageNeededToUse = 0.0f;  // lifetime miles before the bike can be chosen
    float Mass = 600.0f;             // kg
    float Drag = 0.05f;
    // The controller's numbers (its references and tables are the builder's);
    // springs, dampers and wheelie are stiffer than the record's construction defaults.
    game::BikeControl::BikeSetting Setting = StiffSetting();
    game::BikeControl::WheelSetting Wheel;

    static game::BikeControl::BikeSetting StiffSetting() {
        game::BikeControl::BikeSetting s;
        s.Springs = 25000.0f;
        s.Dampers = 3500.0f;
        s.MaxWheelie = 28.0f;
        s.SpeedWheelie = 30.0f;
        return s;
    }
};

struct CarTuning {
    float MilageNeededToUse = 10.0f;
    float Mass = 1150.0f;  // kg
    // The package's numbers (wheels and visuals are the builder's).
    sdk::CarController::Drive DriveWheels = sdk::CarController::Drive::Front;
    sdk::TorqueCurve EngineTorque{
        {{800.0f, 150.0f}, {2500.0f, 230.0f}, {4500.0f, 250.0f}, {6500.0f, 190.0f}}};
    float IdleRpm = 850.0f;
    float MaxRpm = 6500.0f;
    std::vector<float> GearRatios{3.5f, 2.1f, 1.45f, 1.1f, 0.88f};
    float ReverseRatio = 3.3f;
    float FinalDrive = 3.9f;
    float UpshiftRpm = 5600.0f;
    float DownshiftRpm = 2400.0f;
    float ShiftTime = 0.25f;
    float MaxSteerAngle = 34.0f;
    float SteerFadeSpeed = 20.0f;
    float FrontBrakeTorque = 1600.0f;
    float RearBrakeTorque = 900.0f;
    float HandbrakeTorque = 3000.0f;
    float AirDrag = 0.9f;
    float MaxSpeed = 55.0f;
    float TractionSlip = 0.25f;
    float AntiLockSlip = 0.3f;
    // Each of the four wheel colliders.
    float SuspensionDistance = 0.25f;
    float SuspensionDamper = 4500.0f;
    float ForwardStiffness = 1.3f;  // road tyres
    float SidewaysStiffness = 1.2f;

    // Copies the package's numbers onto a controller.
    void ApplyTo(sdk::CarController& car) const;
};

struct VehicleTuning {
    float MaxFuel = 5.0f;  // miles on a full tank
    BikeTuning StreetBike;
    BikeTuning PoliceBike = Police(BikeTuning{});
    CarTuning Hatchback;
    CarTuning PoliceCar = Police(CarTuning{});

    static BikeTuning Police(BikeTuning b) {
        b.MilageNeededToUse = 5.0f;
        return b;
    }
    static CarTuning Police(CarTuning c) {
        c.MilageNeededToUse = 25.0f;
        c.Mass = 1350.0f;
        c.DriveWheels = sdk::CarController::Drive::Rear;
        c.EngineTorque = {{{800.0f, 190.0f}, {2500.0f, 290.0f}, {4500.0f, 320.0f}, {6500.0f, 250.0f}}};
        c.MaxSpeed = 62.0f;
        c.AirDrag = 0.85f;
        return c;
    }
};

}  // namespace content
