#pragma once
// The ears of the scene, on the main camera. 3D sources are heard from its
// position and orientation. With several enabled, the latest enabled one
// hears (and a warning is logged); with none, the world origin does.
#include "engine/core/component.hpp"
#include "engine/math/vector3.hpp"

namespace engine {

class AudioListener : public Component {
public:
    // Overall volume 0 ... 1, multiplied into every source.
    static inline float volume = 1.0f;
    // Pauses every source where it is until cleared; positions stop advancing.
    static inline bool pause = false;

    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;

    static AudioListener* Active();
    // A world point in the active listener's frame (X right, Y up, Z forward).
    static Vector3 WorldToListener(Vector3 worldPoint);
};

}  // namespace engine
