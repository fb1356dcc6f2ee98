/*
 * Holds a small table of named parameters and caches the linear gain and pitch derived from it.
 * Setting, clearing and resetting change the table and then call Refresh, so the sources read
 * plain floats without a name lookup or a power. A new way of changing a value has to call Refresh
 * as well.
 */
#include "engine/audio/audio_mixer.hpp"

#include <cmath>

#include "engine/core/debug.hpp"

namespace engine {

namespace {
constexpr const char* MasterVolume = "MasterVolume";
constexpr const char* MasterPitch = "MasterPitch";
}  // namespace

AudioMixer& AudioMixer::Main() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::AudioMixer() {
    // The values in each row are name, default, minimum, maximum and current value.
    parameters = {{MasterVolume, 0.0f, SilenceDecibels, 20.0f, 0.0f}, {MasterPitch, 1.0f, 0.0f, 10.0f, 1.0f}};
    Refresh();
}

float AudioMixer::DecibelsToGain(float decibels) {
    // The negated comparison sends NaN to silence as well. Above the floor, 20 dB gives a gain of
    // 10 and -20 dB gives 0.1.
    if (!(decibels > SilenceDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

AudioMixer::Parameter* AudioMixer::Find(std::string_view name, const char* operation) {
    return const_cast<Parameter*>(static_cast<const AudioMixer*>(this)->Find(name, operation));
}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view name, const char* operation) const {
    for (const Parameter& p : parameters) {
        if (p.name == name) return &p;
    }
    Debug::LogError(std::string("AudioMixer::") + operation + ": no exposed parameter named '" +
                    std::string(name) + "'");
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    Parameter* p = Find(name, "SetFloat");
    if (!p) return false;
    if (!std::isfinite(value)) {
        Debug::LogError("AudioMixer::SetFloat '" + p->name + "': the value is not a number");
        return false;
    }
    // The clamped value is what gets stored: setting "MasterVolume" to -100 makes GetFloat return
    // -80 and the gain 0.
    p->value = value < p->min ? p->min : (value > p->max ? p->max : value);
    Refresh();
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const Parameter* p = Find(name, "GetFloat");
    if (!p) return false;
    value = p->value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    Parameter* p = Find(name, "ClearFloat");
    if (!p) return false;
    p->value = p->defaultValue;
    Refresh();
    return true;
}

void AudioMixer::Reset() {
    for (Parameter& p : parameters) p.value = p.defaultValue;
    Refresh();
}

// The constructor lists "MasterVolume" first and "MasterPitch" second.
void AudioMixer::Refresh() {
    gain = DecibelsToGain(parameters[0].value);
    pitch = parameters[1].value;
}

}  // namespace engine
