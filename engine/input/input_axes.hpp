#pragma once
// The axis table and the smoothed values of its key entries, stepped once a
// frame. Analog entries (joystick, mouse) read the device when asked.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/input_axis.hpp"
#include "engine/input/input_state.hpp"

namespace engine {

class InputAxes {
public:
    enum class Edge { Held, Pressed, Released };

    void SetTable(std::vector<InputAxis> table);
    const std::vector<InputAxis>& table() const { return entries; }
    bool Has(std::string_view name) const { return byName.find(name) != byName.end(); }

    // Moves every key entry toward its target: sensitivity units per second
    // toward a held direction, gravity back to 0, snap through 0 on a reversal.
    void Update(const InputState& state, float unscaledDeltaTime);

    // False when no entry has the name. Among entries of one name the value
    // with the largest magnitude wins.
    bool Value(std::string_view name, const InputState& state, bool raw, float& out) const;
    // The positive buttons of the named entries.
    bool Button(std::string_view name, const InputState& state, Edge edge, bool& out) const;
    // Back to rest (a new table, a reset).
    void ResetValues();

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    float EntryValue(std::size_t i, const InputState& state, bool raw) const;
    static float KeyTarget(const InputAxis& a, const InputState& state);

    std::vector<InputAxis> entries;
    std::vector<float> smoothed;
    std::unordered_map<std::string, std::vector<std::size_t>, NameHash, std::equal_to<>> byName;
};

}  // namespace engine
