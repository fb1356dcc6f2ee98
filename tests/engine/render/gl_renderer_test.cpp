// The OpenGL renderer under a real context (Xvfb and Mesa's software
// renderer in CI): pictures, stencil masks, instancing, overlays, shadows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/screen.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/command_buffer.hpp"
#include "engine/render/gl/gl_device.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/image_effect.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture2d.hpp"
#include "gl_test_context.hpp"
#include "support/scene_fixture.hpp"

namespace engine {
namespace {

// The window, the viewport and most full-size targets below share this size, so a pixel computed
// for the screen is valid in them too.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

class GlRenderer : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Render settings and shader globals are static, so values from an earlier test would
        // change this test's pictures.
        RenderSettings::Reset();
        Shader::ClearGlobals();
        // Without a context the renderer and the camera stay null. The tests therefore begin with
        // SKIP_WITHOUT_GL, before they touch either.
        if (!gl.ok()) return;
        renderer = CreateRenderer(false);
        ASSERT_FALSE(renderer->isHeadless());
        renderer->SetViewportSize(kWidth, kHeight);
        // The loop gets a raw pointer while the fixture keeps ownership, which is why TearDown has
        // to remove the module before it destroys the renderer.
        loop->AddModule(renderer.get());
        camObject = scene->CreateGameObject("Main Camera");
        camObject->tag = "MainCamera";
        camera = camObject->AddComponent<Camera>();
    }
    void TearDown() override {
        // Also runs for skipped tests, where the renderer was never made. Removal comes before
        // reset, or the loop would hold a dangling pointer.
        if (renderer) loop->RemoveModule(renderer.get());
        renderer.reset();
        // Screen is static, so the 1280 by 720 size is put back for the tests that follow.
        Screen::width = 1280;
        Screen::height = 720;
        Shader::ClearGlobals();
        SceneFixture::TearDown();
    }

    // The object isn't awake until the test calls scene->Awaken, so tests add their boxes first.
    // The position is the centre of the box: one of depth 1 at z 5 has its front face at z 4.5.
    GameObject* AddBox(const char* name, Vector3 position, std::shared_ptr<Material> material,
                       Vector3 size = {1, 1, 1}) {
        GameObject* go = scene->CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box(size);
        go->AddComponent<MeshRenderer>()->SetMaterial(std::move(material));
        return go;
    }
    // The default shader is unlit, so the pixel equals the colour given and can be compared
    // tightly. Tests of light and shadow pass "Standard" instead.
    static std::shared_ptr<Material> Solid(Color c, const char* shader = "Unlit/Color") {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->SetColor(c);
        return m;
    }
    // The last frame, read back through a screenshot file.
    std::unique_ptr<Texture2D> Screenshot() {
        // The process id in the name keeps test processes running side by side from overwriting
        // each other's picture.
        auto path =
            std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()) + ".png");
        EXPECT_TRUE(renderer->SaveScreenshot(path.string()));
        std::ifstream file(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        // The 1 by 1 size is a placeholder; LoadImage gives the texture the size of the picture,
        // which tests compare with the screen's.
        auto image = std::make_unique<Texture2D>(1, 1);
        EXPECT_TRUE(image->LoadImage(bytes));
        return image;
    }
    // Row 0 is the bottom of the picture, the same direction as WorldToScreenPoint, so projected
    // points can be used without flipping y.
    static Color32 Pixel(const Texture2D& t, int x, int y) { return Color32::From(t.GetPixel(x, y)); }
    // Reads one pixel back from the GPU by making rt the current render target. It stays bound
    // afterwards, so code that draws next has to set its own target.
    static Color32 Read(RenderTexture& rt, int x, int y) {
        Graphics::SetRenderTarget(&rt);
        Texture2D out(1, 1);
        EXPECT_TRUE(out.ReadPixels(Rect(static_cast<float>(x), static_cast<float>(y), 1, 1), 0, 0));
        return out.GetPixels32()[0];
    }

    // Shown and of the screen's size: drawn straight into, as the game's window is.
    testing_support::GlTestContext gl{kWidth, kHeight, engine::HiddenGlContext::Show::Shown};
    // Declared after gl and so destroyed before it: GPU resources must be released while the
    // context still exists. TearDown normally empties it even earlier.
    std::unique_ptr<Renderer> renderer;
    GameObject* camObject = nullptr;
    Camera* camera = nullptr;
};

// Compares red, green and blue but not alpha, so the fourth number in an expected colour has no
// effect here.
void ExpectNear(Color32 got, Color32 want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(GlRenderer, ARedBoxInFrontGivesARedCentreAndSkyCorners) {
    SKIP_WITHOUT_GL(gl);
    RenderSettings::skyColor = Color(0.2f, 0.4f, 0.8f);
    GameObject* sun = scene->CreateGameObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50, 20, 0));
    sun->AddComponent<Light>();
    AddBox("Red box", {0, 0, 5}, Solid(Color::red(), "Standard"));
    scene->Awaken();
    RunFrames(1);

    auto shotPtr = Screenshot();
    const Texture2D& shot = *shotPtr;
    ASSERT_EQ(shot.width(), kWidth);
    ASSERT_EQ(shot.height(), kHeight);
    Color32 centre = Pixel(shot, kWidth / 2, kHeight / 2);
    // The box is lit, so its exact red depends on the light; wide bounds show that it is clearly
    // red without fixing the shading.
    EXPECT_GT(centre.r, 120);
    EXPECT_LT(centre.g, 30);
    EXPECT_LT(centre.b, 30);
    // The box covers just the middle of the view, so the four corners must show the sky colour.
    // Checking all four also catches a picture that doesn't fill the screen.
    for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
        ExpectNear(Pixel(shot, x, y), Color32::From(RenderSettings::skyColor), 1, "corner");
    }
}

// The window is the screen while it has the screen's size; a screen of
// another size (a resize the window has not caught up with) is drawn off
// screen and copied. Either way the picture and its screenshot are the same.
TEST_F(GlRenderer, TheScreenIsTheWindowWhileItFitsAndAnOffScreenTargetOtherwise) {
    SKIP_WITHOUT_GL(gl);
    RenderSettings::skyColor = Color(0.2f, 0.4f, 0.8f);
    AddBox("Red box", {0, 0, 5}, Solid(Color::red()));
    scene->Awaken();
    const struct {
        int width, height;
        bool window;
    } sizes[] = {{kWidth, kHeight, true}, {kWidth * 2, kHeight, false}, {kWidth, kHeight, true}};
    // The third size repeats the first, which shows that the renderer returns to the window after
    // it has used the off-screen target.
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        renderer->SetViewportSize(size.width, size.height);
        RunFrames(1);
        // Asks the device itself which path it took, because the pictures are meant to be the same
        // and can't tell the two apart.
        auto* device = dynamic_cast<GlDevice*>(GraphicsDevice::Current());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->drawsToWindow(), size.window);
        auto shot = Screenshot();
        // Stops the test on a wrong size, since the pixel positions below are worked out from it.
        ASSERT_EQ(shot->width(), size.width);
        ASSERT_EQ(shot->height(), size.height);
        ExpectNear(Pixel(*shot, size.width / 2, size.height / 2), {255, 0, 0, 255}, 1, "the box");
        ExpectNear(Pixel(*shot, 2, 2), Color32::From(RenderSettings::skyColor), 1, "the sky");
    }
}

// Mesa's software driver holds on to what is drawn into a window that is not
// on the screen, so a hidden window keeps the off-screen target even when it fits.
using HiddenWindowRenderer = testing_support::SceneFixture;

// Uses the plain scene fixture, because GlRenderer opens a shown window and this case needs one
// that isn't. The set-up and clean-up that GlRenderer does are therefore repeated by hand.
TEST_F(HiddenWindowRenderer, AHiddenWindowOfTheScreensSizeIsNotDrawnInto) {
    testing_support::GlTestContext gl{kWidth, kHeight};
    SKIP_WITHOUT_GL(gl);
    auto renderer = CreateRenderer(false);
    ASSERT_FALSE(renderer->isHeadless());
    renderer->SetViewportSize(kWidth, kHeight);
    loop->AddModule(renderer.get());
    scene->CreateGameObject("Camera")->AddComponent<Camera>()->backgroundColor = Color::green();
    scene->Awaken();
    RunFrames(1);
    auto* device = dynamic_cast<GlDevice*>(GraphicsDevice::Current());
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->drawsToWindow());
    int w = 0, h = 0;
    std::vector<Color32> pixels;
    // Reads the screen straight from the device. It must work although the frame never went into
    // the window, and return one colour for each of the 160 x 120 = 19,200 pixels.
    ASSERT_TRUE(device->ReadScreen(w, h, pixels));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    // The renderer is a local variable and the loop holds a raw pointer to it, so it must be taken
    // out before the test returns.
    loop->RemoveModule(renderer.get());
    Screen::width = 1280;
    Screen::height = 720;
}

TEST_F(GlRenderer, ABackgroundBlitAfterTheOpaqueObjectsFillsOnlyWhatTheyLeft) {
    SKIP_WITHOUT_GL(gl);
    AddBox("Red box", {0, 0, 5}, Solid(Color::red()));
    auto green = std::make_shared<Texture2D>(1, 1);
    green->SetPixel(0, 0, Color::green());
    // Sends the pixel set above to the GPU copy; without it the blit could show the texture's
    // earlier content.
    green->Apply();
    auto background = std::make_shared<CommandBuffer>();
    background->Blit(green, BuiltinRenderTextureType::CameraTarget,
                     std::make_shared<Material>(Shader::Find("Hidden/BlitBackground")));
    // The event fixes the order: the box has been drawn by then, so the blit can tell covered
    // pixels from free ones. Run earlier, it would have nothing to spare.
    camera->AddCommandBuffer(CameraEvent::AfterForwardOpaque, background);
    scene->Awaken();
    RunFrames(1);
    auto shot = Screenshot();
    ExpectNear(Pixel(*shot, kWidth / 2, kHeight / 2), Color32(255, 0, 0, 255), 1, "the box stays");
    ExpectNear(Pixel(*shot, 0, 0), Color32(0, 255, 0, 255), 1, "the background around it");
}

TEST_F(GlRenderer, ABackgroundMeshFillsOnlyWhatTheOpaqueObjectsLeftWhereItLies) {
    SKIP_WITHOUT_GL(gl);
    RenderSettings::skyColor = Color(0.2f, 0.4f, 0.8f);
    AddBox("Red box", {0, 0, 5}, Solid(Color::red()));
    // The top half of the screen, green at its bottom edge and white at the top.
    auto band = std::make_shared<Mesh>();
    // With an identity matrix these positions act as screen coordinates from -1 to 1 and ignore
    // the camera, so y 0 to 1 is the upper half.
    band->vertices = {{-1, 0, 0}, {1, 0, 0}, {-1, 1, 0}, {1, 1, 0}};
    band->colors = {Color::green(), Color::green(), Color::white(), Color::white()};
    band->triangles = {0, 2, 3, 0, 3, 1};
    auto background = std::make_shared<CommandBuffer>();
    background->DrawMesh(band, Matrix4x4::identity(),
                         std::make_shared<Material>(Shader::Find("Hidden/BackgroundMesh")));
    camera->AddCommandBuffer(CameraEvent::AfterForwardOpaque, background);
    scene->Awaken();
    RunFrames(1);
    auto shot = Screenshot();
    // Row 62 lies inside the band, so without the test against the opaque objects this pixel would
    // be almost pure green.
    ExpectNear(Pixel(*shot, kWidth / 2, kHeight / 2 + 2), Color32(255, 0, 0, 255), 1, "the box stays");
    // The top row's centre lies at (119.5 - 60) / 60 = 0.99 of the band, so red and blue come to
    // about 253 and not 255; the tolerance of 4 covers that.
    ExpectNear(Pixel(*shot, 0, kHeight - 1), Color32(255, 255, 255, 255), 4, "the band's top");
    // Row 61 has its centre 1.5 / 60 = 0.025 up the band, which already adds about 6 of red and
    // blue to the green, hence the tolerance of 8.
    ExpectNear(Pixel(*shot, 0, kHeight / 2 + 1), Color32(0, 255, 0, 255), 8, "the band's bottom");
    ExpectNear(Pixel(*shot, 0, 0), Color32::From(RenderSettings::skyColor), 1, "below it the clear");
}

TEST_F(GlRenderer, ObjectsAppearWhereTheCameraProjectsThem) {
    SKIP_WITHOUT_GL(gl);
    camera->clearFlags = CameraClearFlags::SolidColor;
    // The alpha of 0 is deliberate: the screenshot must still come out opaque at a pixel that
    // shows just this background.
    camera->backgroundColor = Color(0, 0, 0, 0);
    Vector3 place{2, 1, 10};
    AddBox("Green", place, Solid(Color::green()), {0.5f, 0.5f, 0.5f});
    scene->Awaken();
    RunFrames(1);
    // The camera's own projection gives the pixel to look at, so this ties the drawn picture to
    // the maths that game code uses for picking and labels.
    Vector3 screen = camera->WorldToScreenPoint(place);
    auto shotPtr = Screenshot();
    const Texture2D& shot = *shotPtr;
    ExpectNear(Pixel(shot, static_cast<int>(screen.x), static_cast<int>(screen.y)), Color32(0, 255, 0), 1,
               "box");
    // The box lies off to one side, so the centre must be empty; a box drawn there would mean that
    // its position was ignored.
    ExpectNear(Pixel(shot, kWidth / 2, kHeight / 2), Color32(0, 0, 0), 1, "centre");
    EXPECT_EQ(Pixel(shot, 0, 0).a, 255) << "screenshots are opaque";
    // Up and right on screen are up and right in the picture (a left-right flip would fail here).
    EXPECT_GT(screen.x, kWidth / 2);
    EXPECT_GT(screen.y, kHeight / 2);
}

TEST_F(GlRenderer, WhatNoCameraClearsIsBlackNotLastFramesPicture) {
    SKIP_WITHOUT_GL(gl);
    struct Case {
        const char* what;
        Rect rect;
        CameraClearFlags flags;
        // The left half isn't compared, because the second case does draw there.
        Color32 right;  // a pixel in the screen's right half
    };
    const Case cases[] = {
        {"the camera clears the whole screen", {0, 0, 1, 1}, CameraClearFlags::SolidColor, {0, 0, 255, 255}},
        {"the camera covers the left half", {0, 0, 0.5f, 1}, CameraClearFlags::SolidColor, {0, 0, 0, 255}},
        {"the camera clears depth only", {0, 0, 1, 1}, CameraClearFlags::Depth, {0, 0, 0, 255}},
        {"the camera clears nothing", {0, 0, 1, 1}, CameraClearFlags::Nothing, {0, 0, 0, 255}},
    };
    scene->Awaken();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Last frame filled the screen with red.
        camera->rect = {0, 0, 1, 1};
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::red();
        // Fills the screen with red first, so that stale content would be visible. Blue in the
        // next frame then separates what the camera cleared from what it should leave black.
        RunFrames(1);
        camera->rect = k.rect;
        camera->clearFlags = k.flags;
        camera->backgroundColor = Color::blue();
        RunFrames(1);
        // Samples column 120 of 160, inside the half that the second case's camera doesn't cover.
        // Red here would mean that the last frame had shown through.
        ExpectNear(Pixel(*Screenshot(), kWidth * 3 / 4, kHeight / 2), k.right, 1, k.what);
    }
}

TEST_F(GlRenderer, FogAndTexturesChangeTheLitColour) {
    SKIP_WITHOUT_GL(gl);
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    auto stripes = std::make_shared<Texture2D>(2, 1);
    // Point filtering keeps the two texels apart; blending between green and blue would make the
    // exact comparison below fail.
    stripes->filterMode = FilterMode::Point;
    stripes->SetPixel(0, 0, Color::green());
    stripes->SetPixel(1, 0, Color::blue());
    stripes->Apply();
    auto textured = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    textured->SetMainTexture(stripes);
    // Its front face is at z 4.95, nearer than the fog start of 10, so the texture's colours must
    // come through unchanged.
    AddBox("Textured", {0, 0, 5}, textured, {2, 2, 0.1f});
    AddBox("Far", {12, 0, 40}, Solid(Color::red()), {4, 4, 4});
    // Lit and untextured, linear fog is folded into the vertex colours.
    AddBox("Far lit", {-12, 0, 40}, Solid(Color::red(), "Standard"), {4, 4, 4});
    AddBox("Halfway lit", {0, -4, 15}, Solid(Color::red(), "Standard"), {3, 3, 1});
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color(1, 1, 1);
    // Linear fog grows from 0 at 10 units to full at 20. The far boxes have their front faces at
    // 38 and must be pure fog; the halfway box at 14.5 gets (14.5 - 10) / 10 = 0.45.
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 20;
    scene->Awaken();
    RunFrames(1);
    auto shotPtr = Screenshot();
    // The front face runs from -X (left on screen) to +X: u 0 on the left.
    Vector3 left = camera->WorldToScreenPoint({-0.5f, 0, 4.95f});
    // The face is 2 units wide, so x -0.5 and 0.5 are the middles of its two texels, at u 0.25 and
    // 0.75, well away from the border between them.
    Vector3 right = camera->WorldToScreenPoint({0.5f, 0, 4.95f});
    Vector3 far = camera->WorldToScreenPoint({12, 0, 38});
    ExpectNear(Pixel(*shotPtr, static_cast<int>(left.x), static_cast<int>(left.y)), Color32(0, 255, 0), 1,
               "u 0");
    ExpectNear(Pixel(*shotPtr, static_cast<int>(right.x), static_cast<int>(right.y)), Color32(0, 0, 255), 1,
               "u 1");
    ExpectNear(Pixel(*shotPtr, static_cast<int>(far.x), static_cast<int>(far.y)), Color32(255, 255, 255), 1,
               "past the fog end only fog is left");
    Vector3 farLit = camera->WorldToScreenPoint({-12, 0, 38});
    ExpectNear(Pixel(*shotPtr, static_cast<int>(farLit.x), static_cast<int>(farLit.y)),
               Color32(255, 255, 255), 1, "lit, past the fog end only fog is left");
    // The box is 1 deep and centred at z 15, so 14.5 is its front face, the depth from which the
    // expected 45 % is worked out.
    Vector3 halfway = camera->WorldToScreenPoint({0, -4, 14.5f});
    Color32 half = Pixel(*shotPtr, static_cast<int>(halfway.x), static_cast<int>(halfway.y));
    // Lit by the ambient light only: dark red, then half of it the fog's white.
    EXPECT_GT(half.r, half.g + 5) << "still red";
    // The material has no green of its own, so the green in this pixel comes from the white fog
    // alone: 0.45 x 255 is about 115. That makes the check independent of how the box is lit.
    EXPECT_NEAR(half.g, 0.45f * 255, 4) << "14.5 m: 45 % fog";
}

TEST_F(GlRenderer, StencilWrittenByOneObjectMasksTheBlit) {
    SKIP_WITHOUT_GL(gl);
    // Camera, mask and result have the same size, because the camera's depth and stencil are
    // paired with the colour of the other two below.
    auto cameraTexture = std::make_shared<RenderTexture>(kWidth, kHeight, 24);
    auto maskTexture = std::make_shared<RenderTexture>(kWidth, kHeight, 24);
    auto buffer = std::make_shared<RenderTexture>(kWidth, kHeight, 24);
    camera->targetTexture = cameraTexture;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 1);
    auto writer = Solid(Color::red());
    // The writer puts 1 into the stencil wherever it is drawn, whatever was there before. The
    // plain box leaves the stencil as it was cleared.
    writer->stencil.comparison = CompareFunction::Always;
    writer->stencil.passOperation = StencilOp::Replace;
    writer->stencil.ref = 1;
    AddBox("Stencil writer", {-1.5f, 0, 5}, writer);
    AddBox("Plain", {1.5f, 0, 5}, Solid(Color::green()));

    // The command buffer form of the two-pass effect.
    auto postprocess = std::make_shared<Material>(Shader::Find("StencilToBlackAndWhite"));
    auto stencilIsOn = std::make_shared<Material>(Shader::Find("Hidden/StencilComposite"));
    auto cmd = std::make_shared<CommandBuffer>();
    cmd->name = "cmdBuffer";
    cmd->SetRenderTarget(maskTexture);
    // The mask is cleared while bound with its own depth. After the next call the depth belongs to
    // the camera texture, and the same clear would hit the buffer whose stencil the blits need.
    cmd->ClearRenderTarget(true, true, Color::black());
    // Colour goes to the mask while depth and stencil come from the camera, so the blit can test
    // the stencil that the scene has written.
    cmd->SetRenderTarget(maskTexture, cameraTexture);
    // CurrentActive keeps the pair bound above; naming the mask as the destination instead would
    // not say that the camera's stencil belongs with it.
    cmd->Blit(cameraTexture, BuiltinRenderTextureType::CurrentActive, postprocess);
    // Comes after the blit that fills the mask and before the one that samples it through this
    // global name.
    cmd->SetGlobalTexture("_StencilTempTexture", maskTexture);
    cmd->SetRenderTarget(buffer, cameraTexture);
    cmd->Blit(cameraTexture, BuiltinRenderTextureType::CurrentActive, stencilIsOn);
    // The scene must be finished at this event, or the stencil and the colours copied from the
    // camera texture would be incomplete.
    camera->AddCommandBuffer(CameraEvent::BeforeImageEffects, cmd);
    scene->Awaken();
    RunFrames(1);

    Vector3 left = camera->WorldToScreenPoint({-1.5f, 0, 5});
    Vector3 right = camera->WorldToScreenPoint({1.5f, 0, 5});
    int ly = static_cast<int>(left.y), lx = static_cast<int>(left.x), rx = static_cast<int>(right.x);
    // The tolerance is 0 because a mask is pure black or white; an in-between value would point to
    // blending or filtering.
    ExpectNear(Read(*maskTexture, lx, ly), Color32(255, 255, 255), 0, "mask under the writer");
    ExpectNear(Read(*maskTexture, rx, ly), Color32(0, 0, 0), 0, "mask under the plain box");
    ExpectNear(Read(*maskTexture, 2, 2), Color32(0, 0, 0), 0, "mask on the background");

    // Composite: colour inside the mask, grey outside it.
    ExpectNear(Read(*buffer, lx, ly), Color32(255, 0, 0), 1, "writer keeps its colour");
    // Equal channels make a grey whatever its brightness; the last check then fixes the brightness
    // at 0.587 x 255, about 150.
    Color32 plain = Read(*buffer, rx, ly);
    EXPECT_NEAR(plain.r, plain.g, 1);
    EXPECT_NEAR(plain.g, plain.b, 1);
    EXPECT_NEAR(plain.g, 150, 2);  // 0.587 of green
}

// The direct form: after the camera has drawn into its texture, blit the
// mask and the composite, the last to the screen.
class StencilGraphicsBlit : public ImageEffect {
public:
    // Shared ownership is needed because the material takes the mask as a shared pointer in
    // OnRenderImage.
    std::shared_ptr<RenderTexture> mask = std::make_shared<RenderTexture>(kWidth, kHeight, 24);
    std::shared_ptr<Material> postprocess =
        std::make_shared<Material>(Shader::Find("StencilToBlackAndWhite"));
    std::shared_ptr<Material> stencilIsOn =
        std::make_shared<Material>(Shader::Find("Hidden/StencilComposite"));
    // The destination parameter goes unused: the last blit passes null, which here means the
    // screen. The camera itself draws into a texture, so this blit is what makes the picture
    // visible.
    void OnRenderImage(RenderTexture* source, RenderTexture*) override {
        Graphics::SetRenderTarget(mask.get());
        // As in the command buffer form, the clear has to come before the source's depth is bound,
        // so that it touches the mask's own buffers.
        Graphics::ClearRenderTarget(true, true, Color::black());
        Graphics::SetRenderTarget(mask.get(), source);
        // No destination is given, so the blit goes to the target set just above and keeps the
        // source's stencil bound with it.
        Graphics::Blit(source, postprocess.get());
        // Set on this material rather than as a shader global, so the mask reaches the composite
        // and no other material.
        stencilIsOn->SetTexture("_StencilTempTexture", mask);
        Graphics::Blit(source, nullptr, stencilIsOn.get());
    }
};

TEST_F(GlRenderer, AnImageEffectSeesTheCameraStencilAndDrawsToTheScreen) {
    SKIP_WITHOUT_GL(gl);
    camera->targetTexture = std::make_shared<RenderTexture>(kWidth, kHeight, 24);
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    camObject->AddComponent<StencilGraphicsBlit>();
    auto writer = Solid(Color::red());
    // The comparison isn't set here, so this relies on the default letting the box's pixels pass
    // and write the 1.
    writer->stencil.passOperation = StencilOp::Replace;
    writer->stencil.ref = 1;
    AddBox("Stencil writer", {-1.5f, 0, 5}, writer);
    // Both boxes are red, so the stencil is the one thing that can make them differ on screen.
    AddBox("Plain", {1.5f, 0, 5}, Solid(Color::red()));
    scene->Awaken();
    RunFrames(1);
    auto shotPtr = Screenshot();
    const Texture2D& shot = *shotPtr;
    Vector3 left = camera->WorldToScreenPoint({-1.5f, 0, 5});
    Vector3 right = camera->WorldToScreenPoint({1.5f, 0, 5});
    ExpectNear(Pixel(shot, static_cast<int>(left.x), static_cast<int>(left.y)), Color32(255, 0, 0), 1,
               "in colour");
    // Pure red turned grey is 0.299 x 255, about 76, in the three channels.
    ExpectNear(Pixel(shot, static_cast<int>(right.x), static_cast<int>(right.y)), Color32(76, 76, 76), 1,
               "grey");
}

TEST_F(GlRenderer, BlitsWorkWithScreenAndMeshShaders) {
    SKIP_WITHOUT_GL(gl);
    scene->Awaken();
    // Runs a frame first; the blits below are then issued outside a frame and have to set up what
    // they need themselves.
    RunFrames(1);
    auto source = std::make_shared<Texture2D>(2, 2);
    // Four equal texels give the same colour wherever the target is sampled, so filtering and an
    // upside-down copy don't matter here.
    source->SetPixels32(std::vector<Color32>(4, Color32(200, 100, 50, 255)));
    source->Apply();
    RenderTexture target(8, 8, 0);
    Graphics::Blit(source.get(), &target);  // the plain copy
    ExpectNear(Read(target, 4, 4), Color32(200, 100, 50), 1, "copy");
    Material tint(Shader::Find("Unlit/Texture"));
    tint.SetColor(Color(0.5f, 1, 1));
    // A shader written for meshes must work as a blit material as well. The tint halves red alone:
    // 200 x 0.5 = 100, while green stays 100 and blue 50.
    Graphics::Blit(source.get(), &target, &tint);
    ExpectNear(Read(target, 1, 6), Color32(100, 100, 50), 1, "tinted through a mesh shader");
}

TEST_F(GlRenderer, InstancedBoxesEachUseTheirMatrix) {
    SKIP_WITHOUT_GL(gl);
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    scene->Awaken();
    auto box = MeshBuilder::Box({0.6f, 0.6f, 0.6f});
    auto material = Solid(Color::yellow());
    std::vector<Vector3> places = {{-2, 0, 8}, {0, 1.5f, 8}, {2, -1, 8}};
    std::vector<Matrix4x4> matrices;
    for (Vector3 p : places) matrices.push_back(Matrix4x4::Translate(p));
    // Called before the frame it should appear in: the request is held and drawn when RunFrames
    // renders the camera.
    Graphics::DrawMeshInstanced(box, material, matrices);
    RunFrames(1);
    // The count confirms three instances; the pixels below confirm that they stand in three
    // different places and not on top of each other.
    EXPECT_EQ(renderer->lastFrameStats().device.instances, 3);
    auto shotPtr = Screenshot();
    const Texture2D& shot = *shotPtr;
    for (Vector3 p : places) {
        Vector3 s = camera->WorldToScreenPoint(p);
        ExpectNear(Pixel(shot, static_cast<int>(s.x), static_cast<int>(s.y)), Color32::From(Color::yellow()),
                   1, "instance");
    }
    // None of the three boxes covers the middle, so yellow here would mean that a matrix was
    // ignored and a box was drawn at the origin.
    ExpectNear(Pixel(shot, kWidth / 2, kHeight / 2), Color32(0, 0, 0), 1, "between instances");
}

TEST_F(GlRenderer, OverlayQuadsUseTopLeftPixelsTexturesAndScissor) {
    SKIP_WITHOUT_GL(gl);
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    scene->Awaken();
    auto checker = std::make_shared<Texture2D>(1, 2);
    // Point filtering gives two solid halves, so a pixel shows clearly which texture row it came
    // from.
    checker->filterMode = FilterMode::Point;
    checker->SetPixel(0, 0, Color::blue());   // bottom row
    checker->SetPixel(0, 1, Color::white());  // top row
    checker->Apply();
    // The callback captures the local texture by reference and runs during the frame, so it has to
    // be removed before this test returns.
    int handle = Overlays::Add(0, [&](OverlayBatch& b) {
        // The quad covers rows 10 to 29 from the top. The texture's two rows take 10 each: white
        // for 10 to 19 and blue for 20 to 29, sampled below at 12 and 27.
        b.DrawQuad(Rect(10, 10, 20, 20), checker.get(), Color::white());
        // Applies to the quads drawn after it. Of the next quad, which covers x 90 to 129 and y 30
        // to 69, only x 100 to 109 and y 40 to 59 may remain.
        b.SetScissor(Rect(100, 40, 10, 20));
        // Without a texture the quad is filled with the plain colour. Half of 255 over the black
        // background gives about 128.
        b.DrawQuad(Rect(90, 30, 40, 40), nullptr, Color(1, 0, 0, 0.5f));
    });
    RunFrames(1);
    Overlays::Remove(handle);
    auto shotPtr = Screenshot();
    // Overlay rows count from the top; the picture's from the bottom.
    auto fromTop = [&](int x, int y) { return Pixel(*shotPtr, x, kHeight - 1 - y); };
    ExpectNear(fromTop(15, 12), Color32(255, 255, 255), 1, "the texture's top row at the top");
    ExpectNear(fromTop(15, 27), Color32(0, 0, 255), 1, "its bottom row below");
    ExpectNear(fromTop(105, 50), Color32(128, 0, 0), 2, "half transparent red inside the scissor");
    ExpectNear(fromTop(95, 50), Color32(0, 0, 0), 1, "clipped left of the scissor");
    ExpectNear(fromTop(105, 35), Color32(0, 0, 0), 1, "clipped above the scissor");
}

TEST_F(GlRenderer, ABoxCastsAShadowOnTheGround) {
    SKIP_WITHOUT_GL(gl);
    // Looks down at an angle, so the ground behind the box's near edge can be seen as well as the
    // box.
    camObject->transform()->SetPosition({0, 6, -6});
    camObject->transform()->LookAt(Vector3{0, 0, 2});
    GameObject* sun = scene->CreateGameObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // straight down
    auto* light = sun->AddComponent<Light>();
    light->shadows = LightShadows::Simple;
    GameObject* ground = scene->CreateGameObject("Ground");
    ground->AddComponent<MeshFilter>()->mesh = MeshBuilder::Plane(20, 20, 1);
    ground->AddComponent<MeshRenderer>()->SetMaterial(Solid(Color::white(), "Standard"));
    // The box spans z 1.25 to 2.75 and x -0.75 to 0.75. With the sun straight above, its shadow
    // covers the same area of the ground, so z 2.6 is shaded and x 3 is in the open.
    GameObject* caster = AddBox("Caster", {0, 2, 2}, Solid(Color::white(), "Standard"), {1.5f, 0.2f, 1.5f});
    scene->Awaken();
    RunFrames(1);
    // The shadow is on the ground below the box (the box hides part of it, so look past its near edge).
    Vector3 under = camera->WorldToScreenPoint({0, 0, 2.6f});
    Vector3 open = camera->WorldToScreenPoint({3, 0, 2});
    // Takes a new screenshot at each call, so after another RunFrames the same lambda reports the
    // new frame.
    auto brightness = [&](Vector3 at) {
        auto shot = Screenshot();
        return static_cast<int>(Pixel(*shot, static_cast<int>(at.x), static_cast<int>(at.y)).r);
    };
    int shaded = brightness(under), lit = brightness(open);
    // The margin of 40 levels asks for a visible shadow, more than rounding or a slight change in
    // shading could give.
    EXPECT_LT(shaded + 40, lit) << "shaded " << shaded << " lit " << lit;

    caster->GetComponent<MeshRenderer>()->castShadows = false;
    RunFrames(1);
    // Compared exactly: without a caster the two points are the same flat ground under the same
    // light.
    EXPECT_EQ(brightness(under), lit) << "a box that casts no shadow leaves the ground lit";
}

TEST_F(GlRenderer, MeshesMadeOnDemandOrReleasedOnUploadDrawAndCastFromTheirGpuCopy) {
    SKIP_WITHOUT_GL(gl);
    camObject->transform()->SetPosition({0, 6, -6});
    camObject->transform()->LookAt(Vector3{0, 0, 2});
    GameObject* sun = scene->CreateGameObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    sun->AddComponent<Light>()->shadows = LightShadows::Simple;
    // The ground is built at its first draw, from its bounds until then.
    std::shared_ptr<Mesh> plane = MeshBuilder::Plane(20, 20, 1);
    auto groundMesh = std::make_shared<Mesh>();
    // Set by hand so that the ground can be culled before its vertices exist; without bounds it
    // might never be drawn, and so never be built.
    groundMesh->bounds = plane->bounds;
    // Holds the plane by shared pointer, so the source arrays live until the callback has run. It
    // clears the bounds on purpose, to show that those set beforehand are kept.
    groundMesh->build = [plane](Mesh& m) {
        m.vertices = plane->vertices;
        m.normals = plane->normals;
        m.triangles = plane->triangles;
        m.bounds = Bounds();  // the bounds set beforehand stay
    };
    GameObject* ground = scene->CreateGameObject("Ground");
    ground->AddComponent<MeshFilter>()->mesh = groundMesh;
    ground->AddComponent<MeshRenderer>()->SetMaterial(Solid(Color::white(), "Standard"));
    GameObject* caster = AddBox("Caster", {0, 2, 2}, Solid(Color::red(), "Standard"), {1.5f, 0.2f, 1.5f});
    std::shared_ptr<Mesh> box = caster->GetComponent<MeshFilter>()->mesh;
    // Taken before the first frame, because the array is empty once the upload has released it.
    const std::size_t boxVertices = box->vertices.size();
    for (auto& mesh : {groundMesh, box}) mesh->releaseArraysOnUpload = true;
    scene->Awaken();
    RunFrames(1);
    EXPECT_TRUE(box->arraysReleased());
    EXPECT_TRUE(box->vertices.empty() && box->triangles.empty() && box->normals.empty());
    // The count is kept apart from the array, so code that asks for the mesh's size gets the right
    // answer after the release.
    EXPECT_EQ(box->vertexCount(), boxVertices);
    EXPECT_GT(box->bounds.size().x, 1.0f) << "the bounds stay for culling";
    EXPECT_FALSE(groundMesh->build) << "built once";
    EXPECT_TRUE(groundMesh->arraysReleased());
    // The callback reset the bounds, so equal sizes mean that the ones set beforehand won.
    EXPECT_EQ(groundMesh->bounds.size(), plane->bounds.size());

    // Later frames draw the GPU copies: the box, and its shadow (no longer copied into the small casters'
    // batch).
    RunFrames(2);
    auto shot = Screenshot();
    // Captures shot by reference, so once shot is replaced further down the same lambda reads the
    // newer picture.
    auto at = [&](Vector3 world) {
        Vector3 p = camera->WorldToScreenPoint(world);
        return Pixel(*shot, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The box is 0.2 high and centred at y 2, so y 2.1 is its top face. Red there shows that it is
    // drawn from the GPU copy, since its arrays are empty.
    Color32 top = at({0, 2.1f, 2});
    EXPECT_GT(top.r, 100);
    EXPECT_LT(top.g, 40);
    EXPECT_LT(at({0, 0, 2.6f}).r + 40, at({3, 0, 2}).r) << "the released box still casts its shadow";

    // Filled again, the mesh is uploaded anew.
    auto replacement = MeshBuilder::Box({1.5f, 0.2f, 1.5f});
    box->vertices = replacement->vertices;
    box->normals = replacement->normals;
    box->triangles = replacement->triangles;
    // The arrays are plain public fields, so the mesh can't notice that they were filled; this
    // call announces it. Without it the old GPU copy would remain in use.
    box->MarkModified();
    // False until the next upload: the new arrays are present and must not be thrown away before
    // the frame has sent them.
    EXPECT_FALSE(box->arraysReleased());
    RunFrames(1);
    // The release flag is still set, so the second upload drops the arrays just as the first one
    // did.
    EXPECT_TRUE(box->arraysReleased());
    shot = Screenshot();
    EXPECT_GT(at({0, 2.1f, 2}).r, 100);
}

TEST_F(GlRenderer, VertexColoursAndIndicesSurviveTheCompactVertexFormat) {
    SKIP_WITHOUT_GL(gl);
    // A quad facing the camera at x, its four vertices placed after `unused` ones nothing names.
    auto quad = [&](const char* name, float x, std::vector<Color> colors, std::size_t unused = 0) {
        auto mesh = std::make_shared<Mesh>();
        // Fills the front of the array with points at the origin. They take up index numbers, but
        // no triangle names them, so they don't show.
        mesh->vertices.assign(unused, Vector3::zero());
        for (Vector3 corner : {Vector3{-0.4f, -0.4f, 0}, Vector3{-0.4f, 0.4f, 0}, Vector3{0.4f, 0.4f, 0},
                               Vector3{0.4f, -0.4f, 0}})
            mesh->vertices.push_back(corner);
        // Colours run parallel to the vertices, so the unused ones need entries too. With no
        // colours given, the array stays empty, which is a case of its own.
        if (!colors.empty()) mesh->colors.assign(unused, Color::white());
        for (int i = 0; i < 4 && !colors.empty(); ++i) mesh->colors.push_back(colors[0]);
        // The first corner comes right after the unused vertices, so the six indices are offset by
        // their number.
        const auto base = static_cast<std::uint32_t>(unused);
        mesh->triangles = {base, base + 1, base + 2, base, base + 2, base + 3};
        mesh->RecalculateBounds();
        GameObject* go = scene->CreateGameObject(name);
        go->transform()->SetPosition({x, 0, 5});
        go->AddComponent<MeshFilter>()->mesh = mesh;
        go->AddComponent<MeshRenderer>()->SetMaterial(Solid(Color(0.5f, 0.5f, 0.5f)));
    };
    quad("No colours", -1.5f, {});
    quad("Red", -0.5f, {Color::red()});
    // The material's 0.5 multiplies the vertex colour: 2.0 gives 1.0 or 255, 1.0 gives 127 and 0.2
    // gives about 25. If the format cut colours off at 1, red would come out as 127.
    quad("Beyond one", 0.5f, {Color(2.0f, 1.0f, 0.2f)});
    // The indices start at 70,000. In 16 bits that would wrap to 70,000 - 65,536 = 4,464, one of
    // the unused points, and the quad would collapse to nothing.
    quad("Past 16-bit indices", 1.5f, {}, 70000);
    scene->Awaken();
    RunFrames(1);
    auto shot = Screenshot();
    auto at = [&](float x) {
        Vector3 p = camera->WorldToScreenPoint({x, 0, 5});
        return Pixel(*shot, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    ExpectNear(at(-1.5f), Color32(127, 127, 127, 255), 2, "no colours: white");
    ExpectNear(at(-0.5f), Color32(127, 0, 0, 255), 2, "colours in 0..1");
    ExpectNear(at(0.5f), Color32(255, 127, 25, 255), 2, "colours past 1 kept");
    ExpectNear(at(1.5f), Color32(127, 127, 127, 255), 2, "indices past 65 535");
}

TEST_F(GlRenderer, GroundBeyondTheShadowMapIsLitAsTheGroundInsideIt) {
    SKIP_WITHOUT_GL(gl);
    camObject->transform()->SetPosition({0, 4, -6});
    camObject->transform()->LookAt(Vector3{0, 0, 6});
    GameObject* sun = scene->CreateGameObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));  // straight down
    auto* light = sun->AddComponent<Light>();
    light->shadows = LightShadows::Simple;
    light->shadowDistance = 4;  // the map covers a few metres in front of the camera
    GameObject* ground = scene->CreateGameObject("Ground");
    // The ground has to be large enough to reach z 30, far past the shadow distance of 4, while
    // both sampled points stay on the same plane.
    ground->AddComponent<MeshFilter>()->mesh = MeshBuilder::Plane(80, 80, 1);
    ground->AddComponent<MeshRenderer>()->SetMaterial(Solid(Color::white(), "Standard"));
    scene->Awaken();
    RunFrames(1);
    auto shot = Screenshot();
    auto at = [&](Vector3 world) {
        Vector3 p = camera->WorldToScreenPoint(world);
        return Pixel(*shot, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // Compares two pixels with each other, not with a fixed value. Both lie on flat ground under
    // the same light, so a difference would come from how points outside the shadow map are
    // treated.
    ExpectNear(at({0, 0, 30}), at({0, 0, 0}), 2, "flat ground lit alike in and beyond the map");
}

TEST_F(GlRenderer, SmallShadowCastersShareOneDrawAndLargeOnesKeepTheirOwn) {
    SKIP_WITHOUT_GL(gl);
    camObject->transform()->SetPosition({0, 10, -8});
    camObject->transform()->LookAt(Vector3{0, 0, 2});
    GameObject* sun = scene->CreateGameObject("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    auto* light = sun->AddComponent<Light>();
    light->shadows = LightShadows::Simple;
    GameObject* ground = scene->CreateGameObject("Ground");
    ground->AddComponent<MeshFilter>()->mesh = MeshBuilder::Plane(30, 30, 1);
    auto* groundRenderer = ground->AddComponent<MeshRenderer>();
    groundRenderer->SetMaterial(Solid(Color::white(), "Standard"));
    // Keeps the ground out of the shadow pass, so that the draws counted below belong to the boxes
    // and the sphere.
    groundRenderer->castShadows = false;
    // Three boxes, each its own mesh, and a sphere too big to be copied every frame.
    for (float x : {-4.0f, 0.0f, 4.0f})
        AddBox("Box", {x, 2, 0}, Solid(Color::white(), "Standard"), {1.5f, 0.2f, 1.5f});
    GameObject* ball = scene->CreateGameObject("Ball");
    ball->transform()->SetPosition({0, 2, 5});
    ball->AddComponent<MeshFilter>()->mesh = MeshBuilder::Sphere(1.0f, 48);
    ball->AddComponent<MeshRenderer>()->SetMaterial(Solid(Color::white(), "Standard"));
    // Guards the premise: if the sphere had fewer vertices, it might join the boxes' shared draw
    // and the count below would change for the wrong reason.
    ASSERT_GT(ball->GetComponent<MeshFilter>()->mesh->vertices.size(), 1024u);
    scene->Awaken();
    RunFrames(1);
    // Saved now, because the stats describe the last frame and a second frame follows.
    const int withShadows = renderer->lastFrameStats().device.drawCalls;
    auto shot = Screenshot();
    // Reads the one screenshot taken above, so the lit point and the shaded points come from the
    // same frame.
    auto brightness = [&](Vector3 world) {
        Vector3 at = camera->WorldToScreenPoint(world);
        return static_cast<int>(Pixel(*shot, static_cast<int>(at.x), static_cast<int>(at.y)).r);
    };
    // Below each caster, just past the edge the camera sees it by.
    const int lit = brightness({6, 0, 2});
    // Sharing a draw must not lose a caster, so the two outer boxes and the sphere are checked for
    // a shadow of their own before the draws are counted.
    for (Vector3 under : {Vector3{-4, 0, -0.5f}, Vector3{4, 0, -0.5f}, Vector3{0, 0, 4.2f}}) {
        EXPECT_LT(brightness(under) + 40, lit) << "no shadow at " << under.x << ", " << under.z;
    }
    // The scene stays the same apart from the shadows, so the difference in draw calls is the
    // shadow pass alone.
    light->shadows = LightShadows::None;
    RunFrames(1);
    // The three boxes share one draw and the sphere takes another, so 1 + 1 = 2; a draw for each
    // caster would give 4.
    EXPECT_EQ(withShadows - renderer->lastFrameStats().device.drawCalls, 2)
        << "one shadow draw for the boxes, one for the sphere";
}

TEST_F(GlRenderer, VisibilityCallsFireAsWithTheNullRenderer) {
    SKIP_WITHOUT_GL(gl);
    // Counts the calls instead of noting the last state, so a call repeated for an unchanged state
    // would be noticed.
    class Counter : public Component {
    public:
        int in = 0, out = 0;
        void OnBecameVisible() override { ++in; }
        void OnBecameInvisible() override { ++out; }
    };
    GameObject* box = AddBox("Box", {0, 0, 10}, Solid(Color::red()));
    auto* counter = box->AddComponent<Counter>();
    scene->Awaken();
    RunFrames(1);
    // Moves the box behind the camera, which must be enough to make it invisible although it stays
    // active.
    box->transform()->SetPosition({0, 0, -10});
    RunFrames(1);
    box->transform()->SetPosition({0, 0, 10});
    RunFrames(1);
    // In front, behind, in front again: two changes to visible and one to invisible. The first
    // frame counts as a change too, because the box starts out unseen.
    EXPECT_EQ(counter->in, 2);
    EXPECT_EQ(counter->out, 1);
}

}  // namespace
}  // namespace engine
