#pragma once
// What the autopilot did each frame, to write out and play back: the seed,
// then per frame the turn and throttle it gave and the buttons it pressed.
// Floats are kept exactly (hexadecimal), so a replay on the same build
// reaches the same final state bit for bit.
//
//   drivegame-recording 1
//   seed 7
//   minutes 10
//   map 0
//   first_pause 0x1.2cp+7
//   start_fuel -0x1p+0
//   0 0x0p+0 0x1p-1
//   1 0x1.8p-3 0x1p+0 19 21
//   end
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct AutopilotFrame {
    float Turn = 0.0f;
    float Acceleration = 0.0f;
    std::vector<int> Presses;  // button actions in order

    bool operator==(const AutopilotFrame&) const = default;
};

struct AutopilotRecording {
    std::uint32_t Seed = 1;
    double Minutes = 0.0;
    int Map = 0;                // the map it rides
    float FirstPause = 150.0f;  // seconds of driving before the first pause
    float StartFuel = -1.0f;    // miles in the tank at the first level start; below 0 as the game fills it
    std::vector<AutopilotFrame> Frames;

    std::string Write() const;
    // Nothing and `error` set when the text is not a recording (with the line of the fault).
    static std::optional<AutopilotRecording> Read(const std::string& text, std::string& error);

    bool SaveTo(const std::string& path, std::string& error) const;
    static std::optional<AutopilotRecording> LoadFrom(const std::string& path, std::string& error);
};

}  // namespace game
