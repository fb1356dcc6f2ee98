// Both forms of the stencil effect under a real OpenGL context: the
// stencil-marked box keeps its colour, everything else turns grey.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/platform/player_prefs.hpp"
#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl/hidden_gl_context.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture2d.hpp"
#include "game/camera/command_buffer_blit.hpp"
#include "game/camera/graphics_blit.hpp"
#include "game/camera/vehicle_highlight.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;
using namespace game;

// Draws two red boxes, one of which writes stencil 1, and checks that the effect keeps that one
// red and turns the rest grey. SetUp builds the renderer, camera and boxes, and each test then
// adds its effect to the camera object before waking the scene. After a frame has run, pixels are
// read from a screenshot or from the effect's own buffer and passed to ExpectHighlighted through a
// small reader function. Where no OpenGL context can be made, the tests skip.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

class StencilBlitTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RenderSettings::Reset();
        Shader::ClearGlobals();
        // Without a context the renderer, camera and boxes are never made, so every test has to
        // check gl.ok() before it touches them.
        if (!gl.ok()) return;
        renderer = CreateRenderer(false);
        renderer->SetViewportSize(kWidth, kHeight);
        // Screen is global state and has to match the viewport, because the effect's texture is
        // expected to be 160 wide. TearDown sets 1280 x 720 again.
        Screen::width = kWidth;
        Screen::height = kHeight;
        loop->AddModule(renderer.get());
        camObject = scene->CreateGameObject("Main Camera");
        camObject->tag = "MainCamera";
        camera = camObject->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0.2f, 0.3f, 0.9f);
        // Both boxes red; only the left one writes the stencil.
        auto marked = Solid(Color::red());
        // Always passes and Replace writes the reference, so every pixel this box draws gets
        // stencil 1.
        marked->stencil.comparison = CompareFunction::Always;
        marked->stencil.passOperation = StencilOp::Replace;
        marked->stencil.ref = 1;
        // The boxes are 1 wide and centred at x = -1.5 and 1.5, which leaves a gap of 2 between
        // them, so a pixel at one centre cannot land on the other box.
        AddBox({-1.5f, 0, 5}, marked);
        AddBox({1.5f, 0, 5}, Solid(Color::red()));
    }
    void TearDown() override {
        // The loop was given a plain pointer, so the renderer is taken out of it before being
        // destroyed. It is null when SetUp stopped early.
        if (renderer) loop->RemoveModule(renderer.get());
        renderer.reset();
        Screen::width = 1280;
        Screen::height = 720;
        Shader::ClearGlobals();
        SceneFixture::TearDown();
    }
    void AddBox(Vector3 position, std::shared_ptr<Material> material) {
        GameObject* go = scene->CreateGameObject("Box");
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box({1, 1, 1});
        go->AddComponent<MeshRenderer>()->SetMaterial(std::move(material));
    }
    static std::shared_ptr<Material> Solid(Color c) {
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
        m->SetColor(c);
        return m;
    }
    static std::shared_ptr<Material> Composite() {
        return std::make_shared<Material>(Shader::Find("Hidden/StencilComposite"));
    }
    // Goes through a PNG file so that the test sees what the renderer really saved. The process id
    // in the name keeps test processes running side by side from overwriting each other's picture,
    // and the file is removed once its bytes are in memory.
    std::unique_ptr<Texture2D> Screenshot() {
        auto path =
            std::filesystem::temp_directory_path() / ("stencil_blit_" + std::to_string(::getpid()) + ".png");
        EXPECT_TRUE(renderer->SaveScreenshot(path.string()));
        std::ifstream file(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        auto image = std::make_unique<Texture2D>(1, 1);
        EXPECT_TRUE(image->LoadImage(bytes));
        return image;
    }
    // Binds the texture as the render target, copies the one pixel at x, y into a 1 x 1 texture
    // and unbinds again, so the next frame does not draw into it.
    static Color32 Read(RenderTexture& rt, int x, int y) {
        Graphics::SetRenderTarget(&rt);
        Texture2D out(1, 1);
        EXPECT_TRUE(out.ReadPixels(Rect(static_cast<float>(x), static_cast<float>(y), 1, 1), 0, 0));
        Graphics::SetRenderTarget(nullptr);
        return out.GetPixels32()[0];
    }
    // Red kept under the marked box; grey (r = g = b) under the other box
    // and on the background.
    void ExpectHighlighted(const std::function<Color32(int, int)>& pixel) {
        // The sample points come from projecting each box centre through the camera, so they
        // follow the viewport size instead of being fixed pixel numbers.
        const Vector3 marked = camera->WorldToScreenPoint({-1.5f, 0, 5});
        const Vector3 plain = camera->WorldToScreenPoint({1.5f, 0, 5});
        const Color32 kept = pixel(static_cast<int>(marked.x), static_cast<int>(marked.y));
        EXPECT_GT(kept.r, 240);
        EXPECT_LT(kept.g, 10);
        EXPECT_LT(kept.b, 10);
        // The pixel at (3, 3) is in a corner, outside both boxes, and stands for the background.
        // The background colour is a strong blue, so it passes as grey only if the effect has
        // reached it.
        for (Color32 grey : {pixel(static_cast<int>(plain.x), static_cast<int>(plain.y)), pixel(3, 3)}) {
            EXPECT_NEAR(grey.r, grey.g, 1);
            EXPECT_NEAR(grey.g, grey.b, 1);
            EXPECT_GT(grey.g, 20);  // grey, not black: the image is still there
        }
    }

    // Declared before the renderer, so the context is created first and is destroyed last.
    engine::HiddenGlContext gl;
    std::unique_ptr<Renderer> renderer;
    GameObject* camObject = nullptr;
    Camera* camera = nullptr;
};

TEST_F(StencilBlitTest, GraphicsBlitDrawsTheMarkedObjectInColourOnAGreyScreen) {
    if (!gl.ok()) GTEST_SKIP() << gl.reason();
    GraphicsBlit* blit = camObject->AddComponent<GraphicsBlit>();
    blit->stencil_is_on = Composite();
    scene->Awaken();
    // On waking, the effect points the camera at its own texture. The screenshot below therefore
    // also shows that the result gets from there back to the screen.
    EXPECT_EQ(camera->targetTexture, blit->CameraRenderTexture);
    EXPECT_EQ(blit->CameraRenderTexture->width(), kWidth);
    EXPECT_TRUE(blit->StencilTempTexture->hasStencil());
    RunFrames(1);
    auto shot = Screenshot();
    // The screenshot gives colours as fractions, and Color32::From turns them into the 0 to 255
    // values that the limits in ExpectHighlighted use.
    ExpectHighlighted([&](int x, int y) { return Color32::From(shot->GetPixel(x, y)); });
}

TEST_F(StencilBlitTest, CommandBufferBlitRecordsOnceAndCompositesIntoItsBuffer) {
    if (!gl.ok()) GTEST_SKIP() << gl.reason();
    CommandBufferBlit* blit = camObject->AddComponent<CommandBufferBlit>();
    blit->stencil_is_on = Composite();
    scene->Awaken();
    ASSERT_TRUE(blit->cmdBuffer);
    EXPECT_EQ(blit->cmdBuffer->name, "cmdBuffer");
    // Switching the effect off and on must leave exactly one command buffer on the camera. A
    // second one would run the composite twice per frame.
    blit->SetEnabled(false);
    blit->SetEnabled(true);
    EXPECT_EQ(camera->GetCommandBuffers(CameraEvent::BeforeImageEffects).size(), 1u);
    RunFrames(1);
    // This form leaves its result in Buffer, so the pixels are read from there and not from a
    // screenshot.
    ExpectHighlighted([&](int x, int y) { return Read(*blit->Buffer, x, y); });
}

TEST_F(StencilBlitTest, TheHighlightOptionIsOffByDefaultAndRemembered) {
    if (!gl.ok()) GTEST_SKIP() << gl.reason();
    // The store is opened empty before the scene wakes, so the option finds no saved choice and
    // has to fall back to off.
    PlayerPrefs::OpenInMemory();
    GraphicsBlit* blit = camObject->AddComponent<GraphicsBlit>();
    blit->stencil_is_on = Composite();
    auto* option = camObject->AddComponent<VehicleHighlight>();
    option->Effect = blit;
    scene->Awaken();
    RunFrames(1);
    EXPECT_FALSE(option->IsOn());
    EXPECT_FALSE(blit->enabled());
    // While the effect is off the camera must have no target texture, or its picture would not go
    // straight to the screen.
    EXPECT_EQ(camera->targetTexture, nullptr);
    // Off: the plain picture, red on both boxes.
    const Vector3 plain = camera->WorldToScreenPoint({1.5f, 0, 5});
    auto shot = Screenshot();
    // The right box is the unmarked one, which the effect would turn grey, so red here shows that
    // the effect is not running.
    EXPECT_GT(shot->GetPixel(static_cast<int>(plain.x), static_cast<int>(plain.y)).r, 0.9f);
    option->SetOn(true);
    // The fallback of 0 differs from the expected 1, so this passes only if the choice was really
    // stored.
    EXPECT_EQ(PlayerPrefs::GetInt(VehicleHighlight::PreferenceKey, 0), 1);
    RunFrames(1);
    shot = Screenshot();
    ExpectHighlighted([&](int x, int y) { return Color32::From(shot->GetPixel(x, y)); });
    PlayerPrefs::Close();
}

}  // namespace
