// Visibility with the headless renderer: the same culling the OpenGL one does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"
#include "support/scene_fixture.hpp"

namespace engine {
namespace {

class VisibilityCounter : public Component {
public:
    int becameVisible = 0;
    int becameInvisible = 0;
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override { ++becameInvisible; }
};

class Visibility : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        renderer = std::make_unique<NullRenderer>();
        loop->AddModule(renderer.get());
        GameObject* camObject = scene->CreateGameObject("Camera");
        camObject->tag = "MainCamera";
        camera = camObject->AddComponent<Camera>();
        camera->farClipPlane = 500;
        box = scene->CreateGameObject("Box");
        box->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box({1, 1, 1});
        meshRenderer = box->AddComponent<MeshRenderer>();
        meshRenderer->SetMaterial(std::make_shared<Material>(Shader::Find("Standard")));
        counter = box->AddComponent<VisibilityCounter>();
        scene->Awaken();
    }
    void TearDown() override {
        loop->RemoveModule(renderer.get());
        renderer.reset();
        SceneFixture::TearDown();
    }
    void Place(Vector3 p) { box->transform()->SetPosition(p); }

    std::unique_ptr<NullRenderer> renderer;
    Camera* camera = nullptr;
    GameObject* box = nullptr;
    MeshRenderer* meshRenderer = nullptr;
    VisibilityCounter* counter = nullptr;
};

TEST_F(Visibility, CallsFireWhenTheObjectEntersAndLeavesTheView) {
    Place({0, 0, 10});
    RunFrames(1);
    EXPECT_TRUE(meshRenderer->isVisible());
    EXPECT_EQ(counter->becameVisible, 1);
    RunFrames(3);
    EXPECT_EQ(counter->becameVisible, 1) << "only changes are reported";

    Place({0, 0, -10});  // behind the camera
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
    EXPECT_EQ(counter->becameInvisible, 1);

    Place({30, 0, 10});  // far off to the side, outside the 60 degree view
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
    Place({5, 0, 10});
    RunFrames(1);
    EXPECT_EQ(counter->becameVisible, 2);
}

// Culling skips the test of each renderer in a grid cell wholly inside the
// view: a renderer that leaves the view without leaving its cell must still
// be tested, so the cell's box has to grow with it.
TEST_F(Visibility, LeavingTheViewWithinOneCellIsSeen) {
    Place({30, 0, 200});  // a cell 64 m across, well inside the view
    RunFrames(1);
    EXPECT_TRUE(meshRenderer->isVisible());
    Place({30, 300, 200});  // straight up, out of the top of the view, same cell
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
    Place({30, 0, 200});
    RunFrames(1);
    EXPECT_TRUE(meshRenderer->isVisible());
    EXPECT_EQ(counter->becameInvisible, 1);
}

// A renderer too big for the finest cells (a landscape tile, a city square)
// is filed in a coarser level and culled as any other.
TEST_F(Visibility, LargeRendererIsCulledInItsCoarserCell) {
    box->GetComponent<MeshFilter>()->mesh = MeshBuilder::Box({300, 1, 300});
    struct Case {
        Vector3 at;
        bool seen;
    };
    for (const Case& c : {Case{{0, 0, 600}, true},       // near edge inside the far plane
                          Case{{0, 2000, 600}, false},   // straight up, same cell
                          Case{{0, 0, 900}, false},      // beyond the far plane
                          Case{{2000, 0, 300}, false},   // far off to the side
                          Case{{-100, -20, 100}, true},  // around the camera
                          Case{{0, 0, -400}, false}}) {  // behind it
        Place(c.at);
        RunFrames(1);
        EXPECT_EQ(meshRenderer->isVisible(), c.seen) << c.at.x << ", " << c.at.y << ", " << c.at.z;
    }
}

TEST_F(Visibility, PartlyInsideCountsAsSeen) {
    // Centre just outside the right edge of the view, one corner inside.
    float edge = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f * camera->aspect();
    Place({edge + 0.4f, 0, 10});
    RunFrames(1);
    EXPECT_TRUE(meshRenderer->isVisible());
    Place({edge + 1.2f, 0, 10});  // clear of the wider far side of the view too
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
}

TEST_F(Visibility, LayerCullDistanceAndMaskHideTheObject) {
    box->layer = 9;
    Place({0, 0, 100});
    RunFrames(1);
    EXPECT_TRUE(meshRenderer->isVisible());

    camera->layerCullDistances[9] = 50;
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
    Place({0, 0, 50.2f});  // its near face is inside the distance
    RunFrames(1);
    EXPECT_TRUE(meshRenderer->isVisible());

    camera->cullingMask = ~(1 << 9);
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
    EXPECT_EQ(counter->becameInvisible, 2);
}

TEST_F(Visibility, FarPlaneAppliesWhenNoDistanceIsSet) {
    Place({0, 0, 520});
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
}

TEST_F(Visibility, DisabledRendererOrInactiveObjectIsNotSeen) {
    Place({0, 0, 10});
    RunFrames(1);
    meshRenderer->SetEnabled(false);
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
    EXPECT_EQ(counter->becameInvisible, 1);
    meshRenderer->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(counter->becameVisible, 2);
    box->SetActive(false);
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
}

// Bounds of a renderer that moves while it is not drawn are worked out when
// it is drawn again: it is seen where it is then, not where it was.
TEST_F(Visibility, MovedWhileHiddenIsSeenWhereItIsWhenShown) {
    Place({0, 0, 10});
    RunFrames(1);
    for (bool byObject : {false, true}) {
        SCOPED_TRACE(byObject ? "inactive object" : "disabled renderer");
        if (byObject) {
            box->SetActive(false);
        } else {
            meshRenderer->SetEnabled(false);
        }
        RunFrames(1);
        Place({0, 0, -10});  // behind the camera
        RunFrames(1);
        if (byObject) {
            box->SetActive(true);
        } else {
            meshRenderer->SetEnabled(true);
        }
        RunFrames(1);
        EXPECT_FALSE(meshRenderer->isVisible());
        Place({30, 0, 200});  // in view, in another cell
        RunFrames(1);
        EXPECT_TRUE(meshRenderer->isVisible());
        Place({0, 0, 10});
        RunFrames(1);
    }
}

TEST_F(Visibility, AnyCameraSeeingItIsEnough) {
    Place({0, 0, -10});
    GameObject* back = scene->CreateGameObject("Back camera");
    back->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    auto* second = back->AddComponent<Camera>();
    RunFrames(1);
    EXPECT_TRUE(meshRenderer->isVisible());
    second->SetEnabled(false);
    RunFrames(1);
    EXPECT_FALSE(meshRenderer->isVisible());
    EXPECT_EQ(renderer->lastFrameStats().cameras, 1);
}

// Renderers destroyed after they moved, many at once as when a map's traffic goes, leave the others
// listed to be worked out again, those added since too: each is seen where it went.
TEST_F(Visibility, DestroyingManyMovedRenderersKeepsTheRestMoving) {
    auto add = [this](Vector3 at) {
        GameObject* b = scene->CreateGameObject("Moved");
        b->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box({1, 1, 1});
        b->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>(Shader::Find("Standard")));
        b->transform()->SetPosition(at);
        return b;
    };
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 8; ++i) boxes.push_back(add({0, 0, -10.0f - static_cast<float>(i)}));  // behind
    RunFrames(1);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->transform()->SetPosition({static_cast<float>(i) - 4.0f, 0, 20});
    // Released before the frame draws, as a scene torn down without drawing.
    for (std::size_t i = 0; i < 5; ++i) Object::DestroyImmediate(boxes[i]);
    scene->ProcessDestroys();
    for (int i = 0; i < 3; ++i) boxes.push_back(add({static_cast<float>(i), 2, 20}));
    Object::DestroyImmediate(boxes[5]);
    scene->ProcessDestroys();
    RunFrames(1);
    for (std::size_t i = 6; i < boxes.size(); ++i)
        EXPECT_TRUE(boxes[i]->GetComponent<MeshRenderer>()->isVisible()) << "box " << i;
}

TEST_F(Visibility, DestroyingTheObjectInItsCallbackIsSafe) {
    class SelfDestroyer : public Component {
    public:
        void OnBecameVisible() override { Object::DestroyImmediate(gameObject()); }
    };
    GameObject* other = scene->CreateGameObject("Other");
    other->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box({1, 1, 1});
    other->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>(Shader::Find("Standard")));
    other->AddComponent<SelfDestroyer>();
    other->AddComponent<VisibilityCounter>();
    other->transform()->SetPosition({0, 0, 5});
    Place({0, 0, 10});
    RunFrames(2);
    EXPECT_EQ(counter->becameVisible, 1);
    EXPECT_EQ(scene->Find("Other"), nullptr);
}

}  // namespace
}  // namespace engine
