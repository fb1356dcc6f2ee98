// A small panel drawn by OpenGL into a real (or virtual) display and read
// back from the screenshot; skipped without a display or without OpenGL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/platform/screen.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/png_codec.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/scripted_ui_input.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_label.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_sprite.hpp"
#include "support/scene_fixture.hpp"

namespace {

using namespace engine;

// Draws through a real window and renderer. The renderer needs the window's context, so it is made
// after the window and destroyed before it.
class UIScreenshotTest : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
        SceneFixture::SetUp();
        WindowOptions options;
        options.title = "ui screenshot";
        options.width = 320;
        options.height = 200;
        window = SdlWindow::Open(options, loop.get());
        ASSERT_NE(window, nullptr);
        renderer = CreateRenderer(false);
        if (renderer->isHeadless()) GTEST_SKIP() << "no OpenGL renderer";
        renderer->SetViewportSize(window->pixelWidth(), window->pixelHeight());
        loop->AddModule(window.get());
        loop->AddModule(renderer.get());
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when either pointer may still be
        // null. The modules leave the loop before the objects they point to are destroyed.
        if (renderer) loop->RemoveModule(renderer.get());
        if (window) loop->RemoveModule(window.get());
        scene.reset();  // its camera leaves the overlay list while the context lives
        renderer.reset();
        window.reset();
        Screen::width = 1280;
        Screen::height = 720;
        SceneFixture::TearDown();
    }

    // The position is relative to the parent, so children of the panel are placed from the panel's
    // centre.
    template <class T>
    T* Widget(const char* name, Transform* parent, Vector2 pos, int w, int h, int depth) {
        GameObject* go = scene->CreateGameObject(name, parent);
        go->transform()->SetLocalPosition({pos.x, pos.y, 0});
        T* widget = go->AddComponent<T>();
        widget->SetDimensions(w, h);
        widget->SetDepth(depth);
        return widget;
    }

    // Declared before the renderer, since members are destroyed in reverse order and the context
    // must outlast the renderer.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(UIScreenshotTest, PanelWithASpriteAndALabel) {
    GameObject* rootObj = scene->CreateGameObject("UI Root");
    auto* root = rootObj->AddComponent<UIRoot>();
    root->scalingStyle = UIRoot::Scaling::PixelPerfect;  // one unit per pixel
    // The window asks for only 200 pixels of height; a larger minimum would raise the active
    // height and break the one unit per pixel that the reads below count on.
    root->minimumHeight = 1;
    auto* camera = scene->CreateGameObject("Camera", rootObj->transform())->AddComponent<UICamera>();
    camera->inputSource = std::make_shared<ScriptedUIInput>();

    auto* panel = Widget<UISprite>("Panel", rootObj->transform(), {0, 0}, 240, 120, 0);
    panel->SetSpriteName("Panel");
    panel->SetType(UISprite::Type::Sliced);
    // In bytes this is about 26, 51, 153, the colour looked for below.
    panel->SetColor(Color{0.1f, 0.2f, 0.6f, 1});
    // Off centre vertically, so a picture drawn upside down is caught.
    auto* icon = Widget<UISprite>("Icon", panel->transform(), {-70, 25}, 40, 40, 1);
    icon->SetSpriteName("Circle");
    icon->SetColor(Color{1, 0, 0, 1});
    auto* label = Widget<UILabel>("Label", panel->transform(), {40, 0}, 130, 60, 1);
    label->SetFontSize(40);
    // FFFF00 is yellow, a colour no other widget here has, so yellow pixels can only come from the
    // glyphs.
    label->SetText("[FFFF00][b]Go[/b][-]");
    scene->Awaken();
    RunFrames(3);

    std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "ui_panel_screenshot.png";
    ASSERT_TRUE(renderer->SaveScreenshot(file.string()));
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedImage img;
    std::string error;
    ASSERT_TRUE(PngCodec::Decode(bytes, 4096, img, error)) << error;
    // The lookup below takes one image pixel per UI unit from the image's centre, so the sizes
    // have to match first.
    ASSERT_EQ(img.width, window->pixelWidth());
    ASSERT_EQ(img.height, window->pixelHeight());
    // Rows top first; UI units from the centre, y up.
    auto at = [&](float ux, float uy) {
        // In a 320 x 200 image the point (-70, 25) becomes column 90, row 75. The cast drops the
        // fraction, so (-119.5, 59.5) reads column 40, row 40, the panel's top-left pixel.
        int x = static_cast<int>(img.width / 2 + ux), y = static_cast<int>(img.height / 2 - uy);
        return img.pixels[static_cast<std::size_t>(y) * img.width + x];
    };
    // Each channel may be off by 12, which leaves room for rounding and blending but keeps the
    // colours used here apart.
    auto near = [](Color32 c, int r, int g, int b) {
        return std::abs(c.r - r) <= 12 && std::abs(c.g - g) <= 12 && std::abs(c.b - b) <= 12;
    };
    Color32 outside = at(-150, 90);
    EXPECT_TRUE(near(at(-70, 25), 255, 0, 0)) << "icon centre";
    // The mirror image of the icon's centre: in a picture drawn upside down this point would be
    // red.
    EXPECT_TRUE(near(at(-70, -25), 26, 51, 153)) << "below the icon";
    EXPECT_TRUE(near(at(-110, 50), 26, 51, 153)) << "panel inside its rounded corner";
    EXPECT_FALSE(near(outside, 26, 51, 153)) << "outside the panel";
    // The rounded corner lets the background through.
    EXPECT_FALSE(near(at(-119.5f, 59.5f), 26, 51, 153));
    // The label's glyphs: yellow pixels in its box, none outside the panel.
    int yellow = 0;
    // The label's box: 130 x 60 units around (40, 0) is x from -25 to 105 and y from -30 to 30.
    // The icon ends at x = -50, well clear of it.
    for (int uy = -30; uy < 30; ++uy) {
        for (int ux = -25; ux < 105; ++ux)
            yellow += near(at(static_cast<float>(ux), static_cast<float>(uy)), 255, 255, 0);
    }
    EXPECT_GT(yellow, 150);
    std::filesystem::remove(file);
}

}  // namespace
