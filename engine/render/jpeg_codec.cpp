#include "engine/render/jpeg_codec.hpp"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace engine {
namespace {

// libjpeg reports fatal errors by calling error_exit, which must not return:
// it jumps back to Decode. Everything the jump crosses lives on the heap in
// this record, so nothing local is left half-changed.
struct Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {0};
    bool created = false;
    bool damaged = false;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* d = reinterpret_cast<Decoder*>(info->client_data);
    (*info->err->format_message)(info, d->message);
    std::longjmp(d->jump, 1);
}

// A warning means damaged data (a truncated file, say): libjpeg would fill the
// rest with grey, but a picture that is not what was sent is refused.
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;  // trace messages
    auto* d = reinterpret_cast<Decoder*>(info->client_data);
    if (!d->damaged) (*info->err->format_message)(info, d->message);
    d->damaged = true;
}

// A large JPEG is a lot of work; this caps the decoder's own buffers.
constexpr long kMaxDecoderMemory = 256L << 20;

}  // namespace

bool JpegCodec::LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool JpegCodec::Decode(std::span<const std::uint8_t> bytes, int maxSide, DecodedImage& out,
                       std::string& error) {
    if (!LooksLikeJpeg(bytes)) {
        error = "not a JPEG image";
        return false;
    }
    auto d = std::make_unique<Decoder>();
    auto image = std::make_unique<DecodedImage>();
    d->info.err = jpeg_std_error(&d->errors);
    d->errors.error_exit = OnError;
    d->errors.emit_message = OnMessage;
    d->info.client_data = d.get();
    if (setjmp(d->jump)) {
        if (d->created) jpeg_destroy_decompress(&d->info);
        error = d->message;
        return false;
    }
    jpeg_create_decompress(&d->info);
    d->created = true;
    d->info.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&d->info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d->info, TRUE);
    if (d->info.image_width == 0 || d->info.image_height == 0 ||
        d->info.image_width > static_cast<JDIMENSION>(maxSide) ||
        d->info.image_height > static_cast<JDIMENSION>(maxSide)) {
        error = "image size " + std::to_string(d->info.image_width) + "x" +
                std::to_string(d->info.image_height) + " is outside 1 ... " + std::to_string(maxSide);
        jpeg_destroy_decompress(&d->info);
        return false;
    }
    d->info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d->info);
    image->width = static_cast<int>(d->info.output_width);
    image->height = static_cast<int>(d->info.output_height);
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
    while (d->info.output_scanline < d->info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            &image->pixels[static_cast<std::size_t>(d->info.output_scanline) * image->width]);
        jpeg_read_scanlines(&d->info, &row, 1);
    }
    jpeg_finish_decompress(&d->info);
    jpeg_destroy_decompress(&d->info);
    if (d->damaged) {
        error = std::string("damaged JPEG data: ") + d->message;
        return false;
    }
    out = std::move(*image);
    return true;
}

}  // namespace engine
