#pragma once
// The pieces the player's vehicles are built from: a paint, an empty node and
// a visible part, each on its parent's layer so the whole vehicle shares one.
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector3.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace content::VehicleParts {

std::shared_ptr<engine::Material> Paint(engine::Color c, float gloss,
                                        engine::Color emission = engine::Color::black());

engine::GameObject* Node(engine::Transform* parent, const char* name, engine::Vector3 at,
                         engine::Vector3 euler = engine::Vector3::zero());

engine::GameObject* Part(engine::Transform* parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                         std::shared_ptr<engine::Material> m, engine::Vector3 at,
                         engine::Vector3 euler = engine::Vector3::zero());

}  // namespace content::VehicleParts
