#pragma once
// A directional light. The renderer lights the scene with the brightest
// enabled one; shadows come from that light only.
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"

namespace engine {

enum class LightType { Directional };
enum class LightShadows { None, Simple };

class Scene;

class Light : public Component {
public:
    Light();
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::None;
    // Shadows are drawn within this distance of the camera.
    float shadowDistance = 80.0f;
    float shadowStrength = 0.6f;

    // The brightest enabled light of the scene (nullptr: the active scene).
    // A light shines along its object's forward axis.
    static Light* Brightest(const Scene* scene = nullptr);
};

}  // namespace engine
