#pragma once
// A hidden SDL window with a current OpenGL 3.3 core context, for drawing
// without showing anything (renderer tests, benchmarks). Check ok() first:
// without a display or such a context it holds nothing and says why.
#include <string>

struct SDL_Window;

namespace engine {

class HiddenGlContext {
public:
    HiddenGlContext();
    ~HiddenGlContext();
    HiddenGlContext(const HiddenGlContext&) = delete;
    HiddenGlContext& operator=(const HiddenGlContext&) = delete;

    bool ok() const { return context != nullptr; }
    const std::string& reason() const { return why; }

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string why;
};

}  // namespace engine
