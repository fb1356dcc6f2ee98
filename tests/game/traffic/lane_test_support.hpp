#pragma once
// Builds lane curves in a test scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "game/traffic/lane_bezier_handler.hpp"

namespace traffic_test {

using engine::Vector3;

inline void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A start object carrying the curve, its end point and control points as
// children, with the six headings filled from the curve's velocity.
inline game::LaneBezierHandler* MakeLane(engine::Scene& scene, Vector3 start, Vector3 end,
                                         const std::vector<Vector3>& controls = {}) {
    engine::GameObject* root = scene.CreateGameObject("Lane");
    root->transform()->SetPosition(start);
    auto* lane = root->AddComponent<game::LaneBezierHandler>();
    lane->IsStartPoint = true;
    engine::GameObject* endObj = scene.CreateGameObject("End", root->transform());
    endObj->transform()->SetPosition(end);
    lane->EndPoint = endObj->transform();
    int i = 0;
    for (Vector3 c : controls) {
        engine::GameObject* cp = scene.CreateGameObject("Bezier " + std::to_string(i++), root->transform());
        cp->transform()->SetPosition(c);
        lane->BezierPoints.emplace_back(cp->transform());
    }
    lane->UpdateCachedPoints();
    for (int k = 0; k < 6; ++k) {
        Vector3 v = lane->GetVelocity(static_cast<float>(k) / 5.0f);
        lane->CachedDir[static_cast<std::size_t>(k)] =
            v == Vector3::zero() ? engine::Quaternion::identity() : engine::Quaternion::LookRotation(v);
    }
    return lane;
}

}  // namespace traffic_test
