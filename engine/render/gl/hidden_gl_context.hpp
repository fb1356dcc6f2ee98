#pragma once
// A hidden SDL window with a current OpenGL 3.3 core context, for drawing
// without showing anything (renderer tests, benchmarks). Check ok() first:
// without a display or such a context it holds nothing and says why. Its
// framebuffer has depth and stencil as the game's window has; a renderer
// draws straight into it when it is shown and has the screen's size (window
// benchmarks show it: that is how the game draws).
#include <string>

struct SDL_Window;

namespace engine {

class HiddenGlContext {
public:
    enum class Show { Hidden, Shown };
    explicit HiddenGlContext(int width = 64, int height = 64, Show show = Show::Hidden);
    ~HiddenGlContext();
    HiddenGlContext(const HiddenGlContext&) = delete;
    HiddenGlContext& operator=(const HiddenGlContext&) = delete;

    bool ok() const { return context != nullptr; }
    const std::string& reason() const { return why; }
    // Shows the back buffer and reads the window's events, as a window does each frame.
    void Swap() const;

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string why;
};

}  // namespace engine
