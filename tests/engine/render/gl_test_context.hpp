#pragma once
// A hidden SDL window with an OpenGL 3.3 core context for renderer tests.
// Tests skip (with the reason) when there is no display or no such context.
#include <string>

struct SDL_Window;

namespace testing_support {

class GlTestContext {
public:
    GlTestContext();
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const { return context != nullptr; }
    const std::string& reason() const { return why; }

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string why;
};

}  // namespace testing_support

#define SKIP_WITHOUT_GL(ctx) \
    if (!(ctx).ok()) GTEST_SKIP() << (ctx).reason()
