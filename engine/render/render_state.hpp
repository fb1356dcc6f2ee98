#pragma once
// Fixed-function state a shader or material asks for.
namespace engine {

enum class CompareFunction {
    Disabled,
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
enum class StencilOp {
    Keep,
    Zero,
    Replace,
    IncrementSaturate,
    DecrementSaturate,
    Invert,
    IncrementWrap,
    DecrementWrap
};
enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Off, Front, Back };

// The stencil test and write of one draw. The default passes every pixel
// and writes nothing.
struct StencilState {
    int ref = 0;
    CompareFunction comparison = CompareFunction::Always;
    StencilOp passOperation = StencilOp::Keep;
    StencilOp failOperation = StencilOp::Keep;
    StencilOp zFailOperation = StencilOp::Keep;
    int readMask = 255;
    int writeMask = 255;
};

// Render queue values: lower draws first; above 2500 is transparent (sorted back to front).
struct RenderQueue {
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int GeometryLast = 2500;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

}  // namespace engine
