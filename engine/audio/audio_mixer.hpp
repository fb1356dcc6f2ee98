#pragma once
// The game's audio mixer. Every source plays through it; scripts reach its
// exposed parameters by name:
//   "MasterVolume"  decibels, -80 ... 20; -80 (or below) is silence, 0 unity
//   "MasterPitch"   0 ... 10, multiplies every source's pitch; 0 freezes and
//                   silences all sound
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer {
public:
    static AudioMixer& Main();

    // Unknown names (and values that are not numbers) return false with a
    // logged error. Values are clamped to the parameter's range.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    // Back to the parameter's default.
    bool ClearFloat(std::string_view name);
    // Every parameter back to its default (new runs and tests).
    void Reset();

    // Linear gain of "MasterVolume".
    float masterGain() const { return gain; }
    float masterPitch() const { return pitch; }

    static constexpr float SilenceDecibels = -80.0f;
    static float DecibelsToGain(float decibels);

private:
    AudioMixer();
    struct Parameter {
        std::string name;
        float defaultValue;
        float min;
        float max;
        float value;
    };
    Parameter* Find(std::string_view name, const char* operation);
    const Parameter* Find(std::string_view name, const char* operation) const;
    void Refresh();

    std::vector<Parameter> parameters;
    float gain = 1.0f;
    float pitch = 1.0f;
};

}  // namespace engine
