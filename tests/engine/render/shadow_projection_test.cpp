#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/shadow_projection.hpp"
#include "support/scene_fixture.hpp"

namespace engine {
namespace {

class ShadowBox : public testing_support::SceneFixture {};

TEST_F(ShadowBox, FollowsTheCameraInWholeTexelsOfTheMap) {
    Screen::width = 1280;
    Screen::height = 720;
    GameObject* go = scene->CreateGameObject("Camera");
    Camera* camera = go->AddComponent<Camera>();
    scene->Awaken();
    const Vector3 light = Quaternion::Euler(50, -30, 0) * Vector3::forward();
    const Vector3 ground{3, 0, 20};
    // Where a fixed point falls in the map, in texels along its two sides.
    auto texels = [&] {
        Vector3 clip = ShadowProjection::Fit(*camera, light, 45).MultiplyPoint(ground);
        return Vector2((clip.x * 0.5f + 0.5f) * ShadowProjection::MapSize,
                       (clip.y * 0.5f + 0.5f) * ShadowProjection::MapSize);
    };
    go->transform()->SetPosition({0, 2, 0});
    const Vector2 first = texels();
    // Steps of a few centimetres, a fraction of a texel (about 11 cm here).
    for (int step = 1; step <= 40; ++step) {
        go->transform()->SetPosition({0.013f * step, 2, 0.007f * step});
        const Vector2 moved = texels() - first;
        EXPECT_NEAR(moved.x, std::round(moved.x), 0.02f) << "step " << step;
        EXPECT_NEAR(moved.y, std::round(moved.y), 0.02f) << "step " << step;
    }
}

}  // namespace
}  // namespace engine
