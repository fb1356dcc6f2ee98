// The sun's shadows follow the graphics tier, also when it changes in play,
// and are off in the menu's high view.
#include <gtest/gtest.h>

#include "content/world/outdoor_view.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "game/camera/camera_manager.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;

class OutdoorViewTest : public testing_support::SceneFixture {
protected:
    // The active tier is global and outlives the scene, so it is put back to the highest for the
    // next test.
    void TearDown() override {
        Graphics::SetActiveTier(Graphics::HighestTier);
        SceneFixture::TearDown();
    }
};

TEST_F(OutdoorViewTest, ShadowsOnTheHigherTiersOnlyAndNearerOnTheMiddleOne) {
    Camera* camera = content::OutdoorView::Add(*scene);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetCommandBuffers(CameraEvent::AfterForwardOpaque).size(), 1u)
        << "the sky, behind the opaque objects";
    scene->Awaken();
    Light* sun = Light::Brightest(scene.get());
    ASSERT_NE(sun, nullptr);
    // The tiers are visited as 2, 0, 1, so the shadows have to go off and come back on within one
    // scene, not just start out right.
    struct Case {
        int tier;
        LightShadows shadows;
    } cases[] = {{2, LightShadows::Simple}, {0, LightShadows::None}, {1, LightShadows::Simple}};
    float distances[3] = {};
    for (const Case& c : cases) {
        Graphics::SetActiveTier(c.tier);
        // The sun is read after a frame has run, which gives the view a chance to notice the new
        // tier.
        RunFrames(1);
        EXPECT_EQ(sun->shadows, c.shadows) << "tier " << c.tier;
        // Stored by tier rather than by order of visit, so the comparison after the loop does not
        // depend on how the cases are sorted.
        distances[c.tier] = sun->shadowDistance;
    }
    EXPECT_LT(distances[1], distances[2]);
}

TEST_F(OutdoorViewTest, NoShadowsWhileTheCameraShowsTheMenu) {
    Camera* camera = content::OutdoorView::Add(*scene);
    auto* cameras = scene->CreateGameObject("Cameras")->AddComponent<game::CameraManager>();
    // The manager gets the view's camera before the scene awakens, so the two are linked from the
    // first frame.
    cameras->MainCamera = camera;
    scene->Awaken();
    Light* sun = Light::Brightest(scene.get());
    ASSERT_NE(sun, nullptr);
    RunFrames(1);
    // No mode has been set yet, so this also relies on the camera manager starting out in the
    // menu.
    EXPECT_EQ(sun->shadows, LightShadows::None);
    cameras->SetCameraMode(game::CameraManager::CameraMode::Ingame);
    RunFrames(1);
    EXPECT_EQ(sun->shadows, LightShadows::Simple);
    // Going back to the menu must turn the shadows off again, not just leave them off at the
    // start.
    cameras->SetCameraMode(game::CameraManager::CameraMode::Menu);
    RunFrames(1);
    EXPECT_EQ(sun->shadows, LightShadows::None);
}

}  // namespace
