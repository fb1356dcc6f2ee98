/*
 * Copies a car's tuning record onto its controller, one assignment a field, so a number added to
 * the record needs its own line here; Mass, the suspension and the tyre stiffness are not passed
 * on by this method.
 */
#include "content/vehicles/vehicle_tuning.hpp"

namespace content {

void CarTuning::ApplyTo(sdk::CarController& car) const {
    car.DriveWheels = DriveWheels;
    car.EngineTorque = EngineTorque;
    car.IdleRpm = IdleRpm;
    car.MaxRpm = MaxRpm;
    car.GearRatios = GearRatios;
    car.ReverseRatio = ReverseRatio;
    car.FinalDrive = FinalDrive;
    car.UpshiftRpm = UpshiftRpm;
    car.DownshiftRpm = DownshiftRpm;
    car.ShiftTime = ShiftTime;
    car.MaxSteerAngle = MaxSteerAngle;
    car.SteerFadeSpeed = SteerFadeSpeed;
    car.FrontBrakeTorque = FrontBrakeTorque;
    car.RearBrakeTorque = RearBrakeTorque;
    car.HandbrakeTorque = HandbrakeTorque;
    car.AirDrag = AirDrag;
    car.MaxSpeed = MaxSpeed;
    car.TractionSlip = TractionSlip;
    car.AntiLockSlip = AntiLockSlip;
}

}  // namespace content
