/*
 * Builds matrices in which element (row, col) sits at index col * 4 + row, so a translation fills
 * indices 12 to 14.
 */
#include "engine/render/Matrix4.h"

#include <cmath>

namespace engine {

using common::Vec3;

// On a column vector the product applies b first and then a, so swapping the arguments changes the
// result.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
            out[col * 4 + row] = sum;
        }
    return out;
}

Matrix4 translationRotationScale(Vec3 t, common::Quat r, Vec3 s) {
    const Vec3 x = r * Vec3::right() * s.x;
    const Vec3 y = r * Vec3::up() * s.y;
    const Vec3 z = r * Vec3::forward() * s.z;
    return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
}

Matrix4 screenOrtho(float width, float height) {
    // With a width of 200, x = 0 goes to -1, x = 100 to 0 and x = 200 to 1.
    return {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
}

std::array<float, 9> normalMatrix(common::Quat r, Vec3 s) {
    // Inverse transpose of R * S is R * S^-1; a flattened axis keeps a huge but finite factor.
    auto inv = [](float v) { return 1.0f / (std::fabs(v) > 1e-6f ? v : 1e-6f); };
    // A scale of 2 halves this column, so a carried normal is in general no longer of unit length.
    const Vec3 x = r * Vec3::right() * inv(s.x);
    const Vec3 y = r * Vec3::up() * inv(s.y);
    const Vec3 z = r * Vec3::forward() * inv(s.z);
    return {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
}

} // namespace engine
