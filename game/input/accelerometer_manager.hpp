#pragma once
// Steering by tilting the device: the smoothed gravity reading, turned by
// the calibration taken at the neutral posture, gives the sideways tilt.
// Written to "Horizontal_TouchInput" each frame while tilt steering is the
// control method on the in-game screen and no controller drives the game.
#include "engine/core/component.hpp"
#include "engine/math/matrix4x4.hpp"
#include "engine/math/vector3.hpp"

namespace game {

class AccelerometerManager : public engine::Component {
public:
    // The latest one created.
    static inline AccelerometerManager* Instance = nullptr;

    float LerpSpeed = 20.0f;  // smoothing rate per second
    // Zero until calibrated, so an uncalibrated device does not steer.
    engine::Matrix4x4 CalibrationMatrix = ZeroMatrix();

    engine::Vector3 RawSmoothedAngle() const { return rawSmoothedAngle; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Takes the current device posture as neutral.
    void SetCalibrationAngle();
    // The calibrated sideways tilt; DoInstant takes the reading unsmoothed.
    float GetAngle(bool DoInstant);

private:
    static engine::Matrix4x4 ZeroMatrix();

    engine::Vector3 rawSmoothedAngle;
};

}  // namespace game
