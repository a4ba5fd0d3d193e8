#pragma once

#include "common/Vec3.h"

namespace common {

// A rotation as four 32-bit floats (x, y, z, w).
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    // Rotation from Euler angles in degrees: about z first, then x, then y.
    static Quat euler(Vec3 degrees);
    static Quat euler(float xDeg, float yDeg, float zDeg) { return euler({xDeg, yDeg, zDeg}); }
    static Quat angleAxis(float degrees, Vec3 axis);

    // Rotation whose forward (+z) looks along `forward`, with `up` as the up hint.
    // A zero forward gives the identity.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    // Normalised linear interpolation; t is clamped to 0..1.
    static Quat nlerp(Quat a, Quat b, float t);

    // Euler angles (z, then x, then y convention) read back, each in 0..360.
    Vec3 eulerAngles() const;

    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    constexpr bool operator==(const Quat&) const = default;
};

} // namespace common
