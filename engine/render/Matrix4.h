#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"

#include <array>

namespace engine {

// Column-major 4x4 matrices as the renderer uploads them.
using Matrix4 = std::array<float, 16>;

Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// Translation, then rotation, then scale applied to a point (T * R * S).
Matrix4 translationRotationScale(common::Vec3 t, common::Quat r, common::Vec3 s);
// Maps x in [0, width] and y in [0, height] to the whole view; z passes unchanged.
Matrix4 screenOrtho(float width, float height);
// The 3x3 matrix that carries normals under rotation r and scale s (column-major).
std::array<float, 9> normalMatrix(common::Quat r, common::Vec3 s);

} // namespace engine
