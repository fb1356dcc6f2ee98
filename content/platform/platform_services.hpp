#pragma once
// The persistent object that holds the platform managers: analytics and
// push messaging (FirebaseManager adds its siblings), the companion-library
// bridge, the share prompt, the ad manager with the ads SDK overlay, and the
// toast overlay (its own interface, drawn over every other). Also registers
// the game's icon for sharing.
#include "engine/core/scene.hpp"

namespace content {

// Adds the object to a scene that is still being built; returns it.
engine::GameObject* AddPlatformServices(engine::Scene& scene);

}  // namespace content
