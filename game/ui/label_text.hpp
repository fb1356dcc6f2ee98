#pragma once
// The texts of the in-game readouts, apart from the labels that show them.
#include <string>

namespace game {

// "[b]Speed:[/b] N mph": the magnitude, rounded half to even (reversing
// shows the same number as driving forward).
std::string SpeedLabelText(float SpeedMph);

// A float in the general format: the shortest digits that read back as the
// same value, no fixed number of decimals.
std::string GeneralFloatText(float value);

// The distance label: both totals with all their digits.
std::string MilesDrivenText(float TotalMiles, float SessionMiles);

}  // namespace game
