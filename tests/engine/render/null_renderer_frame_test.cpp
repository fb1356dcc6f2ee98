// The frame as the headless renderer runs it: cameras, command buffers,
// image effects, instanced draws and overlays, without pixels.
#include <gtest/gtest.h>

#include "engine/core/debug.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/command_buffer.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/image_effect.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture2d.hpp"
#include "support/scene_fixture.hpp"

namespace engine {
namespace {

// Records the source and destination of each call and draws nothing. The pointers are raw and not
// owned here, so a recorded texture can be dereferenced later only while something else keeps it
// alive.
class RecordingEffect : public ImageEffect {
public:
    std::vector<std::pair<RenderTexture*, RenderTexture*>> calls;
    void OnRenderImage(RenderTexture* src, RenderTexture* dst) override { calls.emplace_back(src, dst); }
};

// Runs a NullRenderer as a module of the fixture's loop, with one camera in the scene. Tests add
// their components, call Awaken on the scene and then step frames.
class NullFrame : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Shader globals outlive a single test, so they are cleared before and after; a texture
        // set by one test would otherwise show up in the next.
        Shader::ClearGlobals();
        renderer = std::make_unique<NullRenderer>();
        loop->AddModule(renderer.get());
        camObject = scene->CreateGameObject("Camera");
        camera = camObject->AddComponent<Camera>();
    }
    void TearDown() override {
        // The loop was given a raw pointer, so the renderer leaves it before being destroyed.
        loop->RemoveModule(renderer.get());
        renderer.reset();
        Shader::ClearGlobals();
        SceneFixture::TearDown();
    }
    std::unique_ptr<NullRenderer> renderer;
    // Set again in SetUp for each test; the fixture does not delete either object.
    GameObject* camObject = nullptr;
    Camera* camera = nullptr;
};

// Follows the image along the effect chain: the camera's image enters the first effect, a
// temporary links it to the second, and the last one gets a null destination.
TEST_F(NullFrame, EffectsGetTheCameraImageAndDrawToTheScreen) {
    auto target = std::make_shared<RenderTexture>(64, 32, 24);
    camera->targetTexture = target;
    auto* first = camObject->AddComponent<RecordingEffect>();
    auto* second = camObject->AddComponent<RecordingEffect>();
    scene->Awaken();
    RunFrames(1);
    ASSERT_EQ(first->calls.size(), 1u);
    EXPECT_EQ(first->calls[0].first, target.get());
    ASSERT_NE(first->calls[0].second, nullptr) << "a temporary between two effects";
    EXPECT_EQ(second->calls[0].first, first->calls[0].second);
    EXPECT_EQ(second->calls[0].second, nullptr);

    // With the second effect off, the first becomes the last in the chain, so its destination
    // turns null. Its list still holds the first frame's call, which is why the checks below read
    // index 1.
    second->SetEnabled(false);
    camera->targetTexture = nullptr;
    RunFrames(1);
    ASSERT_EQ(first->calls.size(), 2u);
    ASSERT_NE(first->calls[1].first, nullptr) << "a screen camera renders into a temporary first";
    EXPECT_EQ(first->calls[1].first->width(), renderer->viewportWidth());
    EXPECT_TRUE(first->calls[1].first->hasStencil());
    EXPECT_EQ(first->calls[1].second, nullptr);
}

TEST_F(NullFrame, CommandBuffersRunAtTheirCameraEventEveryFrame) {
    scene->Awaken();
    auto mask = std::make_shared<RenderTexture>(8, 8, 24);
    auto buffer = std::make_shared<CommandBuffer>();
    buffer->name = "cmdBuffer";
    buffer->SetRenderTarget(mask);
    buffer->ClearRenderTarget(true, true, Color::black());
    buffer->Blit(BuiltinRenderTextureType::CameraTarget, BuiltinRenderTextureType::CurrentActive);
    buffer->SetGlobalTexture("_StencilTempTexture", mask);
    camera->AddCommandBuffer(CameraEvent::BeforeImageEffects, buffer);
    // Recording and attaching the buffer run nothing: the global stays unset until a frame reaches
    // the camera event.
    EXPECT_EQ(Shader::GetGlobalTexture("_StencilTempTexture"), nullptr);
    RunFrames(1);
    EXPECT_EQ(Shader::GetGlobalTexture("_StencilTempTexture"), mask);
    // Setting the target and clearing it do not count as draw calls.
    EXPECT_EQ(renderer->lastFrameStats().device.drawCalls, 1);  // the blit

    camera->RemoveCommandBuffer(CameraEvent::BeforeImageEffects, buffer);
    RunFrames(1);
    EXPECT_EQ(renderer->lastFrameStats().device.drawCalls, 0);
}

TEST_F(NullFrame, ACommandBufferRefusesATextureAsARenderTarget) {
    scene->Awaken();
    CommandBuffer buffer;
    buffer.name = "bad";
    // Recording accepts any texture here. The log is cleared afterwards, so the expected error can
    // come only from executing the buffer.
    buffer.SetRenderTarget(std::make_shared<Texture2D>(2, 2));
    Debug::ClearCapture();
    Graphics::ExecuteCommandBuffer(buffer);
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "must be a render texture"));
}

TEST_F(NullFrame, InstancedDrawsReachEveryCameraThatSeesTheirLayerThenClear) {
    scene->Awaken();
    auto box = MeshBuilder::Box({1, 1, 1});
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    // A thousand copies in one place still count as a thousand instances, but as a single draw
    // call.
    std::vector<Matrix4x4> matrices(1000, Matrix4x4::identity());
    Graphics::DrawMeshInstanced(box, material, matrices);
    RunFrames(1);
    EXPECT_EQ(renderer->lastFrameStats().device.instances, 1000);
    EXPECT_EQ(renderer->lastFrameStats().device.drawCalls, 1);
    RunFrames(1);
    EXPECT_EQ(renderer->lastFrameStats().device.instances, 0) << "queued for one frame only";

    // Clears bit 12 alone, so the camera skips layer 12, the layer passed to the draw below.
    camera->cullingMask = ~(1 << 12);
    Graphics::DrawMeshInstanced(box, material, matrices, 12);
    RunFrames(1);
    EXPECT_EQ(renderer->lastFrameStats().device.instances, 0);
}

TEST_F(NullFrame, CopiesOfOneMeshAndMaterialShareOneDraw) {
    auto box = MeshBuilder::Box({1, 1, 1});
    auto shared = std::make_shared<Material>(Shader::Find("Standard"));
    // Same shader as the shared material but a separate object, so its box does not join the
    // shared draw.
    auto other = std::make_shared<Material>(Shader::Find("Standard"));
    auto glass = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    auto add = [&](float x, std::shared_ptr<Material> m) {
        GameObject* go = scene->CreateGameObject("Box");
        go->transform()->SetPosition({x, 0, 10});
        go->AddComponent<MeshFilter>()->mesh = box;
        go->AddComponent<MeshRenderer>()->SetMaterial(std::move(m));
    };
    for (int i = 0; i < 5; ++i) add(static_cast<float>(i) - 2.0f, shared);
    add(0, other);
    add(1, glass);
    add(2, glass);  // transparent copies keep their own draws, back to front
    scene->Awaken();
    RunFrames(1);
    EXPECT_EQ(renderer->lastFrameStats().visibleRenderers, 8);
    // Five shared copies make one draw, the other material one, and the two glass boxes one each:
    // 1 + 1 + 2 = 4. The instances still add up to 5 + 1 + 2 = 8.
    EXPECT_EQ(renderer->lastFrameStats().device.drawCalls, 4);
    EXPECT_EQ(renderer->lastFrameStats().device.instances, 8);
}

TEST_F(NullFrame, OverlaysDrawInOrderAndTheFrameTimesLast) {
    scene->Awaken();
    std::vector<int> order;
    // The higher order is added first, so running in order of insertion would fail the test. The
    // drawers capture a local by reference and are removed before it goes out of scope.
    int late = Overlays::Add(10, [&](OverlayBatch& b) {
        order.push_back(10);
        b.DrawQuad(Rect(0, 0, 5, 5), nullptr, Color::red());
    });
    int early = Overlays::Add(-5, [&](OverlayBatch& b) {
        order.push_back(-5);
        b.SetScissor(Rect(1, 1, 2, 2));
        b.DrawQuad(Rect(0, 0, 5, 5), nullptr, Color::blue());
    });
    renderer->showFrameTimes = true;
    RunFrames(2);
    Overlays::Remove(late);
    Overlays::Remove(early);
    EXPECT_EQ(order, (std::vector<int>{-5, 10, -5, 10}));
    // This is the last frame's batch, still readable after both drawers are removed. More than two
    // quads means the frame times added their own after the two drawn here.
    const auto& quads = renderer->lastOverlay().Quads();
    ASSERT_GT(quads.size(), 2u);
    EXPECT_TRUE(quads[0].scissored);
    EXPECT_EQ(quads[0].color, Color::blue());
    EXPECT_EQ(quads[1].color, Color::red());
    EXPECT_TRUE(quads[1].scissored) << "the scissor lasts until cleared";
}

TEST_F(NullFrame, ADrawerThatRemovesOrAddsDrawersIsSafe) {
    scene->Awaken();
    std::vector<int> order;
    int later = 0, added = 0;
    // The drawer captures later by reference, so it sees the id assigned below, since it first
    // runs in a frame. In frame one it removes drawer 10 and adds drawer 5, recording 0; in frame
    // two both ids are settled, and 0 then 5 are recorded.
    int first = Overlays::Add(0, [&](OverlayBatch&) {
        order.push_back(0);
        if (later) Overlays::Remove(later);  // gone before its turn: not run
        later = 0;
        if (!added) added = Overlays::Add(5, [&](OverlayBatch&) { order.push_back(5); });
    });
    later = Overlays::Add(10, [&](OverlayBatch&) { order.push_back(10); });
    RunFrames(2);
    Overlays::Remove(first);
    Overlays::Remove(added);
    // The one added in a frame runs from the next.
    EXPECT_EQ(order, (std::vector<int>{0, 0, 5}));
}

// The headless renderer has no image to save, so the call returns false and logs an error saying
// why.
TEST_F(NullFrame, ScreenshotsNeedPixels) {
    scene->Awaken();
    RunFrames(1);
    Debug::ClearCapture();
    EXPECT_FALSE(renderer->SaveScreenshot("unused.png"));
    EXPECT_TRUE(Debug::CaptureContains(LogType::Error, "headless"));
}

}  // namespace
}  // namespace engine
