#pragma once
// The persistent object that holds the platform managers: analytics and
// push messaging (FirebaseManager adds its siblings), the companion-library
// bridge and the share prompt. Also registers the game's icon for sharing.
#include "engine/core/scene.hpp"

namespace content {

// Adds the object to a scene that is still being built; returns it.
engine::GameObject* AddPlatformServices(engine::Scene& scene);

}  // namespace content
