#pragma once
// Base of every texture: size, sampling, and an identity the GPU copy is kept under.
#include <cstdint>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return texWidth; }
    int height() const { return texHeight; }
    virtual bool IsRenderTexture() const { return false; }

    // Never reused, so a GPU copy cannot outlive its texture unnoticed.
    std::uint64_t id() const { return textureId; }
    // Grows whenever the pixels the GPU needs have changed.
    std::uint64_t revision() const { return pixelRevision; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

protected:
    Texture(int width, int height);
    void SetSize(int width, int height);
    void Touch() { ++pixelRevision; }

private:
    int texWidth = 0;
    int texHeight = 0;
    std::uint64_t textureId;
    std::uint64_t pixelRevision = 1;
};

}  // namespace engine
