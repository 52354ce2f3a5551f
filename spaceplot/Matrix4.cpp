#include "spaceplot/Matrix4.h"

#include <cmath>
#include <utility>

namespace QelGraphDrawer::Space {

namespace {

struct Vector3 {
    float x, y, z;
};

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The squares are summed in float, the root and its reciprocal are taken in
// double and rounded to float once each. A zero-length vector is scaled by
// its own length, so it stays zero instead of turning into NaN.
Vector3 Normalize(const Vector3& v) {
    const float squares = Dot(v, v);
    const float length = static_cast<float>(std::sqrt(static_cast<double>(squares)));
    const float scale = length > 0.0f ? static_cast<float>(1.0 / static_cast<double>(length)) : length;
    return {v.x * scale, v.y * scale, v.z * scale};
}

}  // namespace

Matrix4 Matrix4::Identity() {
    Matrix4 result;
    for (int i = 0; i < 4; ++i) {
        result(i, i) = 1.0f;
    }
    return result;
}

Matrix4 Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a(i, k) * b(k, j);
            }
            result(i, j) = sum;
        }
    }
    return result;
}

Matrix4 Matrix4::LookAt(const Float4& eye, const Float4& direction, const Float4& up) {
    const Vector3 e{eye.x, eye.y, eye.z};
    const Vector3 z = Normalize({direction.x, direction.y, direction.z});
    const Vector3 x = Normalize(Cross({up.x, up.y, up.z}, z));
    // z and x are unit and perpendicular, so y needs no normalising of its own.
    const Vector3 y = Cross(z, x);

    Matrix4 result;
    result(0, 0) = x.x;
    result(0, 1) = y.x;
    result(0, 2) = z.x;
    result(1, 0) = x.y;
    result(1, 1) = y.y;
    result(1, 2) = z.y;
    result(2, 0) = x.z;
    result(2, 1) = y.z;
    result(2, 2) = z.z;
    result(3, 0) = -Dot(x, e);
    result(3, 1) = -Dot(y, e);
    result(3, 2) = -Dot(z, e);
    result(3, 3) = 1.0f;
    return result;
}

void Matrix4::Transpose() {
    for (int r = 0; r < 4; ++r) {
        for (int c = r + 1; c < 4; ++c) {
            std::swap((*this)(r, c), (*this)(c, r));
        }
    }
}

}  // namespace QelGraphDrawer::Space
