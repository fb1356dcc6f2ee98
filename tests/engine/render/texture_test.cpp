/*
 * Runs textures, render textures and materials through their public calls, without drawing. Bad
 * pixel input must be refused with the old contents kept, while odd render texture sizes are
 * brought into range. Shader globals and the log capture are static and outlive a test, so the
 * tests that depend on them clear them first.
 */
#include <gtest/gtest.h>

#include "engine/core/debug.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/texture2d.hpp"

namespace engine {
namespace {

TEST(Texture2D, PngRoundTripKeepsPixelsAndBottomRowFirst) {
    Texture2D tex(3, 2);
    tex.SetPixel(0, 0, Color::red());          // bottom left
    tex.SetPixel(2, 1, Color(0, 0, 1, 0.5f));  // top right, half transparent
    std::vector<std::uint8_t> png = tex.EncodeToPNG();
    ASSERT_FALSE(png.empty());

    // Starts at another size, so a pass also shows that LoadImage takes the size from the image.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.height(), 2);
    // Compared as bytes: an alpha of 0.5 would be 127.5 of 255, so it cannot survive exactly as a
    // float.
    EXPECT_EQ(back.GetPixels32(), tex.GetPixels32());
    EXPECT_EQ(Color32::From(back.GetPixel(0, 0)), Color32(255, 0, 0, 255));
}

TEST(Texture2D, DamagedOrOversizedImagesAreRefusedAndTheTextureKept) {
    Texture2D tex(2, 2);
    tex.SetPixel(1, 1, Color::green());
    const auto before = tex.GetPixels32();
    std::vector<std::uint8_t> png = Texture2D(5, 5).EncodeToPNG();

    std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'n', 'o', 't', ' ', 'p', 'n', 'g', '!', 0, 0},
        std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)),
    };
    // A header that claims 100000 × 100000 pixels.
    std::vector<std::uint8_t> huge = png;
    // The 8-byte PNG signature and the first chunk's 4-byte length and 4-byte type put the width
    // at byte 16 and the height at 20, both big-endian: 0x000186A0 is 100000.
    huge[16] = 0x00;
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    huge[20] = 0x00;
    huge[21] = 0x01;
    huge[22] = 0x86;
    huge[23] = 0xA0;
    bad.push_back(huge);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        // Cleared for each case, so the count of one belongs to this load alone.
        Debug::ClearCapture();
        EXPECT_FALSE(tex.LoadImage(bad[i])) << "case " << i;
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u) << "case " << i;
        EXPECT_EQ(tex.width(), 2);
        EXPECT_EQ(tex.GetPixels32(), before);
    }
}

TEST(Texture2D, SetPixels32NeedsTheRightCount) {
    Texture2D tex(2, 2);
    EXPECT_FALSE(tex.SetPixels32(std::vector<Color32>(3)));
    EXPECT_TRUE(tex.SetPixels32(std::vector<Color32>(4, Color32(1, 2, 3, 4))));
    // Read after SetPixels32, so the rise below can come only from Apply.
    auto rev = tex.revision();
    tex.Apply();
    EXPECT_GT(tex.revision(), rev);
}

TEST(RenderTexture, SizesAndDepthAreBounded) {
    RenderTexture rt(0, 100000, 7);
    EXPECT_EQ(rt.width(), 1);
    EXPECT_EQ(rt.height(), RenderTexture::MaxSide);
    EXPECT_TRUE(rt.hasStencil());
    EXPECT_FALSE(RenderTexture(4, 4, 16).hasStencil());
}

TEST(Material, PropertiesFallBackToGlobalsThenShaderDefaults) {
    Shader::ClearGlobals();
    Material m(Shader::Find("Standard"));
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::black());
    // The material has no value of its own yet, so the global beats the shader's black; once
    // SetColor gives it one, that beats the global.
    Shader::SetGlobalColor("_EmissionColor", Color::red());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::red());
    m.SetColor("_EmissionColor", Color::blue());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::blue());

    auto mask = std::make_shared<Texture2D>(1, 1);
    EXPECT_EQ(m.GetTexture("_StencilTempTexture"), nullptr);
    Shader::SetGlobalTexture("_StencilTempTexture", mask);
    EXPECT_EQ(m.GetTexture("_StencilTempTexture"), mask);
    // Globals would otherwise leak into later tests in the same process.
    Shader::ClearGlobals();

    EXPECT_EQ(m.renderQueue(), RenderQueue::Geometry);
    m.SetRenderQueue(3100);
    EXPECT_EQ(m.renderQueue(), 3100);
}

TEST(Material, StencilStartsFromTheShaderAndAMissingShaderIsReplaced) {
    Material mask(Shader::Find("StencilToBlackAndWhite"));
    EXPECT_EQ(mask.stencil.comparison, CompareFunction::Equal);
    EXPECT_EQ(mask.stencil.ref, 1);
    Debug::ClearCapture();
    Material broken(Shader::Find("No/Such"));
    EXPECT_EQ(broken.shader()->name, "Hidden/InternalError");
    EXPECT_EQ(Debug::CaptureCount(LogType::Error), 2u);  // the lookup and the material
}

}  // namespace
}  // namespace engine
