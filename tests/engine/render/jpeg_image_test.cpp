/*
 * Encodes small two-colour JPEGs in memory and hands the bytes to Texture2D::LoadImage, so no
 * image file is needed on disk. One test checks the size, colours and row order of a good picture.
 * The other passes damaged bytes and expects a refusal that logs one error and leaves the old
 * width in place.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <vector>

#include "engine/core/debug.hpp"
#include "engine/render/texture2d.hpp"

namespace engine {
namespace {

// A test picture made with libjpeg itself: the top half red, the bottom blue.
std::vector<std::uint8_t> EncodeJpeg(int width, int height) {
    // The vector starts zeroed, so green, which the loop below never writes, stays 0.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            bool top = y < height / 2;  // file rows run top first
            p[0] = top ? 255 : 0;
            p[2] = top ? 0 : 255;
        }
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and zero size, libjpeg allocates the output itself and the caller has to
    // free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(info.next_scanline) * width * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer pointer and size are final only once jpeg_finish_compress has flushed the output.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

TEST(JpegImage, DecodesColoursRightWayUp) {
    Texture2D tex(1, 1);
    ASSERT_TRUE(tex.LoadImage(EncodeJpeg(32, 16)));
    EXPECT_EQ(tex.width(), 32);
    EXPECT_EQ(tex.height(), 16);
    // Texture rows count from the bottom: y = 2 is file row 13 of 16, which is blue, and y = 13 is
    // file row 2, which is red. The colour limits leave room for JPEG loss.
    Color32 bottom = Color32::From(tex.GetPixel(16, 2));
    Color32 top = Color32::From(tex.GetPixel(16, 13));
    EXPECT_GT(top.r, 230);
    EXPECT_LT(top.b, 30);
    EXPECT_GT(bottom.b, 230);
    EXPECT_LT(bottom.r, 30);
    EXPECT_EQ(top.a, 255);
}

TEST(JpegImage, DamagedOrOversizedJpegsAreRefused) {
    std::vector<std::uint8_t> good = EncodeJpeg(64, 64);
    std::vector<std::uint8_t> truncated(good.begin(),
                                        good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<std::uint8_t> garbage = {0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37};
    std::vector<std::uint8_t> huge = EncodeJpeg(16, 16);
    // The frame header (SOF0, FF C0) holds height and width after its length and precision.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            // Only the high byte changes: 16 is 0x0010 and becomes 0x7F10.
            huge[i + 5] = 0x7F;  // height 32528
            huge[i + 7] = 0x7F;  // width 32528
            break;
        }
    }
    Texture2D tex(3, 3);
    for (const auto* bytes : {&truncated, &garbage, &huge}) {
        Debug::ClearCapture();
        EXPECT_FALSE(tex.LoadImage(*bytes));
        EXPECT_EQ(Debug::CaptureCount(LogType::Error), 1u);
        EXPECT_EQ(tex.width(), 3);
    }
}

}  // namespace
}  // namespace engine
