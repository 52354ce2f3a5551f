#pragma once

#include <type_traits>

#include "spaceplot/platform/Platform3D.h"

namespace QelGraphDrawer::Space {

// Four floats; positions, directions and colours all travel in this shape.
struct Float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// The camera's viewport is the rasterizer's own description (the layout of
// D3D11_VIEWPORT), so the renderer hands it over without conversion.
using Viewport = Platform3D::Viewport;

// A 4x4 single-precision matrix stored row by row: element [r][c] lives at
// m[4r + c]. The 64 bytes go to constant buffers exactly as they lie here.
struct Matrix4 {
    float m[16] = {};

    float& operator()(int row, int column) { return m[4 * row + column]; }
    float operator()(int row, int column) const { return m[4 * row + column]; }

    static Matrix4 Identity();

    // The standard product; each element is summed in float for k = 0..3,
    // starting from 0, so results are the same on every compiler.
    static Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

    // Left-handed view matrix in row-vector form, looking from eye along
    // direction with the given up vector; only x, y and z of each are read.
    static Matrix4 LookAt(const Float4& eye, const Float4& direction, const Float4& up);

    void Transpose();
};

static_assert(sizeof(Float4) == 16 && std::is_trivially_copyable_v<Float4>);
static_assert(sizeof(Viewport) == 24 && std::is_trivially_copyable_v<Viewport>);
static_assert(sizeof(Matrix4) == 64 && std::is_trivially_copyable_v<Matrix4>);
static_assert(std::is_standard_layout_v<Float4> && std::is_standard_layout_v<Viewport> &&
              std::is_standard_layout_v<Matrix4>);

}  // namespace QelGraphDrawer::Space
