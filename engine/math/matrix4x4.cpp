/*
 * Builds transform and projection matrices and applies them to points, directions and other
 * matrices. Vectors are columns on the right, so translation sits in column 3 and the rightmost
 * factor of a product acts first. Builders start from the identity that a default matrix holds and
 * overwrite only the entries they need.
 */
#include "engine/math/matrix4x4.hpp"

#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

namespace engine {

Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    // The entries below form a pure rotation only for a unit quaternion.
    q = Quaternion::Normalize(q);
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Each rotation column is multiplied by one scale factor, so a point is scaled first, then
    // rotated, then moved.
    r(0, 0) = (1 - 2 * (yy + zz)) * s.x;
    r(1, 0) = (2 * (xy + wz)) * s.x;
    r(2, 0) = (2 * (xz - wy)) * s.x;
    r(0, 1) = (2 * (xy - wz)) * s.y;
    r(1, 1) = (1 - 2 * (xx + zz)) * s.y;
    r(2, 1) = (2 * (yz + wx)) * s.y;
    r(0, 2) = (2 * (xz + wy)) * s.z;
    r(1, 2) = (2 * (yz - wx)) * s.z;
    r(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    // The bottom row keeps the identity's 0, 0, 0, 1, which makes the matrix affine.
    r(0, 3) = p.x;
    r(1, 3) = p.y;
    r(2, 3) = p.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    Matrix4x4 r;
    // The cotangent of half the vertical angle: 90 degrees gives 1. Aspect is width over height
    // and narrows x only.
    float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    // Clears the identity's diagonal; a leftover 1 at (3, 3) would be added to w.
    std::memset(r.m, 0, sizeof r.m);
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, the distance ahead of the viewer. At z = -zNear the depth row gives
    // -zNear, and dividing by w yields -1.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    // With left 0 and right 800 the factor is 0.0025 and the offset -1, so x 0 maps to -1 and x
    // 800 to 1. Opposite planes must differ.
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    // glm stores columns first as well, so the 16 floats copy across without transposing. The
    // matrix must be invertible, which a zero scale on an axis rules out.
    glm::mat4 g = glm::make_mat4(m);
    glm::mat4 inv = glm::inverse(g);
    Matrix4x4 r;
    std::memcpy(r.m, glm::value_ptr(inv), sizeof r.m);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(i, j) = (*this)(j, i);
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 v = (*this) * Vector4{p, 1.0f};
    // With w at 0 there is no finite point, so the coordinates are returned undivided.
    float w = v.w != 0.0f ? 1.0f / v.w : 1.0f;
    return {v.x * w, v.y * w, v.z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    // Ignores the bottom row, so it matches MultiplyPoint for TRS matrices but not for perspective
    // ones.
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // Scale still applies, so a unit direction may come back with another length.
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    Vector4 r;
    for (int i = 0; i < 4; ++i) {
        r[i] = (*this)(i, 0) * v.x + (*this)(i, 1) * v.y + (*this)(i, 2) * v.z + (*this)(i, 3) * v.w;
    }
    return r;
}

// The product applies b first, then a. Writing to a separate result keeps both inputs intact while
// they are read.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Column-major: each result column is a's columns weighted by b's column,
    // a form the compiler turns into vector operations.
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        const float* bc = b.m + c * 4;
        float* rc = r.m + c * 4;
        for (int row = 0; row < 4; ++row) {
            rc[row] = a.m[row] * bc[0] + a.m[4 + row] * bc[1] + a.m[8 + row] * bc[2] + a.m[12 + row] * bc[3];
        }
    }
    return r;
}

}  // namespace engine
