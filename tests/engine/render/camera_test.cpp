/*
 * Checks the camera's conversions between world, screen and viewport, the choice of the main
 * camera and the cull distance per layer, without drawing a frame. The fixture places one camera
 * away from the origin and turned about two axes, so a swapped axis or a forgotten translation
 * shows up in the numbers. Expected screen positions follow from the static Screen size of 1280 by
 * 720, whose centre is (640, 360), unless a target texture replaces it.
 */
#include <gtest/gtest.h>

#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_texture.hpp"
#include "support/scene_fixture.hpp"

namespace engine {
namespace {

class CameraMath : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        // The base class comes first, since the scene used below belongs to it.
        SceneFixture::SetUp();
        Screen::width = 1280;
        Screen::height = 720;
        GameObject* go = scene->CreateGameObject("Camera");
        go->transform()->SetPosition({1, 2, 3});
        go->transform()->SetRotation(Quaternion::Euler(10, 30, 0));
        camera = go->AddComponent<Camera>();
        scene->Awaken();
    }
    Camera* camera = nullptr;
};

TEST_F(CameraMath, ScreenPointsRoundTripAndLieInFront) {
    // A point straight ahead must land on the centre of the screen, and its z must be the 20 units
    // along the view direction.
    Vector3 ahead = camera->transform()->position() + camera->transform()->forward() * 20.0f;
    Vector3 screen = camera->WorldToScreenPoint(ahead);
    EXPECT_NEAR(screen.x, 640.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 360.0f, 1e-2f);
    EXPECT_NEAR(screen.z, 20.0f, 1e-3f);

    // The z of a screen point is its distance in front of the camera. The samples are off centre,
    // near and far, and one lies close to a screen edge.
    for (Vector3 p : {Vector3{0, 0, 5}, Vector3{100, 700, 40}, Vector3{1279, 1, 0.5f}}) {
        Vector3 world = camera->ScreenToWorldPoint(p);
        Vector3 again = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(again.x, p.x, 1e-2f);
        EXPECT_NEAR(again.y, p.y, 1e-2f);
        EXPECT_NEAR(again.z, p.z, 1e-3f);
    }
}

TEST_F(CameraMath, RightAndUpOnScreenAreRightAndUpInTheWorld) {
    Transform* t = camera->transform();
    Vector3 centre = t->position() + t->forward() * 10.0f;
    // One unit to the right must raise x above the centre and one unit up must raise y, so screen
    // y grows upwards. A mirrored projection would still pass the round trip above.
    EXPECT_GT(camera->WorldToScreenPoint(centre + t->right()).x, 640.0f);
    EXPECT_GT(camera->WorldToScreenPoint(centre + t->up()).y, 360.0f);
    Ray ray = camera->ScreenPointToRay({640, 360, 0});
    EXPECT_GT(Vector3::Dot(ray.direction, t->forward()), 0.9999f);
}

TEST_F(CameraMath, OrthographicAndTargetTextureSizes) {
    camera->orthographic = true;
    // The size is half the visible height. The 200 by 100 target has an aspect of 2, so half the
    // width is 20 units: 10 up reaches viewport y 1, and 20 to the right reaches pixel x 200.
    camera->orthographicSize = 10;
    camera->targetTexture = std::make_shared<RenderTexture>(200, 100, 24);
    EXPECT_EQ(camera->pixelWidth(), 200);
    Transform* t = camera->transform();
    Vector3 top = t->position() + t->forward() * 5.0f + t->up() * 10.0f;
    EXPECT_NEAR(camera->WorldToViewportPoint(top).y, 1.0f, 1e-4f);
    Vector3 right = t->position() + t->forward() * 5.0f + t->right() * 20.0f;
    EXPECT_NEAR(camera->WorldToScreenPoint(right).x, 200.0f, 1e-2f);
}

TEST_F(CameraMath, MainIsTheEnabledCameraTaggedMainCamera) {
    // The camera is enabled but not tagged yet, so being the sole camera in the scene is not
    // enough.
    EXPECT_EQ(Camera::main(), nullptr);
    camera->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraMath, CullDistanceZeroMeansTheFarPlane) {
    camera->farClipPlane = 300;
    // Layer 8 gets its own distance; layer 9 is left unset and layer 40 is a high number, and both
    // fall back to the far plane of 300.
    camera->layerCullDistances[8] = 120;
    EXPECT_FLOAT_EQ(camera->CullDistance(8), 120);
    EXPECT_FLOAT_EQ(camera->CullDistance(9), 300);
    EXPECT_FLOAT_EQ(camera->CullDistance(40), 300);
}

}  // namespace
}  // namespace engine
