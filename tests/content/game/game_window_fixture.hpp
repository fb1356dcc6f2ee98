// The whole game scene in a real window drawn by OpenGL, for tests that read
// back what a player sees. Skips without a display or OpenGL. With
// DRIVE_SCREENSHOT_DIR set the pictures are kept there for a look.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../game/ads/ads_fixture.hpp"
#include "content/game/game_scene.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/platform/screen.hpp"
#include "engine/platform/sdl_window.hpp"
#include "engine/render/png_codec.hpp"
#include "engine/render/renderer.hpp"

namespace testing_support {

class GameWindowFixture : public AdsFixture {
protected:
    explicit GameWindowFixture(std::string prefix) : shotPrefix(std::move(prefix)) {}

    void SetUp() override {
        if (!engine::Window::DisplayAvailable()) GTEST_SKIP() << "no display";
        AdsFixture::SetUp();
        engine::AudioMixer::Main().Reset();
        engine::WindowOptions options;
        options.title = shotPrefix;
        options.width = 640;
        options.height = 360;
        // DRIVE_WINDOW_SIZE=WxH looks at another size or shape (the checks assume 16:9).
        if (const char* size = std::getenv("DRIVE_WINDOW_SIZE"))
            std::sscanf(size, "%dx%d", &options.width, &options.height);
        window = engine::SdlWindow::Open(options, loop.get());
        ASSERT_NE(window, nullptr);
        renderer = engine::CreateRenderer(false);
        if (renderer->isHeadless()) GTEST_SKIP() << "no OpenGL renderer";
        renderer->SetViewportSize(window->pixelWidth(), window->pixelHeight());
        loop->AddModule(window.get());
        loop->AddModule(renderer.get());
        const char* dir = std::getenv("DRIVE_SCREENSHOT_DIR");
        keepDir = dir ? dir : "";
    }
    void TearDown() override {
        if (!loop) return;  // skipped before anything was set up (no display)
        loop->SetScene(nullptr);
        game.World.reset();
        if (renderer) loop->RemoveModule(renderer.get());
        if (window) loop->RemoveModule(window.get());
        renderer.reset();
        window.reset();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        AdsFixture::TearDown();
        engine::AudioMixer::Main().Reset();
    }

    // Draws three frames and reads the window back.
    engine::DecodedImage Shoot(const std::string& name) {
        RunFrames(3);
        const std::filesystem::path folder = keepDir.empty() ? testing::TempDir() : keepDir;
        const std::filesystem::path file = folder / (shotPrefix + "_" + name + ".png");
        EXPECT_TRUE(renderer->SaveScreenshot(file.string()));
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        engine::DecodedImage img;
        std::string error;
        EXPECT_TRUE(engine::PngCodec::Decode(bytes, 4096, img, error)) << error;
        if (keepDir.empty()) std::filesystem::remove(file);
        return img;
    }

    content::GameScene game;
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::string keepDir;

private:
    std::string shotPrefix;
};

}  // namespace testing_support
