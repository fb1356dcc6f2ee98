#pragma once
// Renderer tests draw into a hidden OpenGL 3.3 context and skip (with the
// reason) when there is no display or no such context.
#include "engine/render/gl/hidden_gl_context.hpp"

namespace testing_support {
using GlTestContext = engine::HiddenGlContext;
}  // namespace testing_support

#define SKIP_WITHOUT_GL(ctx) \
    if (!(ctx).ok()) GTEST_SKIP() << (ctx).reason()
