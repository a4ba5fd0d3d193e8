#pragma once

#include "common/Vec3.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace common {

// Degrees to radians, as the rotations take their angles.
inline constexpr float kDegToRad = 0.017453292f;

// A rotation as four 32-bit floats (x, y, z, w).
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    // Rotation from Euler angles in degrees: about z first, then x, then y. Inline: the
    // animator turns bones by it every step, mostly about one axis alone.
    static Quat euler(Vec3 degrees) {
        Quat q;
        return eulerAboutOneAxis(degrees, q) ? q : eulerProduct(degrees);
    }
    // A turn about one axis alone, as euler gives it, or false for any other. The products
    // with the other two turns, identities, would add nothing but zeros to its sine and cosine,
    // neither of which is zero for a finite half angle other than +-0, and the zeros they leave
    // all come out +0. So it is built at once, to the bit the product, and its parts are all
    // finite and none -0: the identity keeps it (keptByIdentity), which need not be asked.
    static bool eulerAboutOneAxis(Vec3 degrees, Quat& turn) {
        const bool xOff = isPlusZero(degrees.x), yOff = isPlusZero(degrees.y), zOff = isPlusZero(degrees.z);
        if (xOff + yOff + zOff != 2) return false;
        const float half = (xOff ? (yOff ? degrees.z : degrees.y) : degrees.x) * kDegToRad * 0.5f;
        if (half == 0.0f || !std::isfinite(half)) return false;
        const float s = std::sin(half), c = std::cos(half);
        turn = {xOff ? 0.0f : s, yOff ? 0.0f : s, zOff ? 0.0f : s, c};
        return true;
    }
    static Quat euler(float xDeg, float yDeg, float zDeg) { return euler({xDeg, yDeg, zDeg}); }
    static Quat angleAxis(float degrees, Vec3 axis);

    // Rotation whose forward (+z) looks along `forward`, with `up` as the up hint.
    // A zero forward gives the identity.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    // Normalised linear interpolation; t is clamped to 0..1.
    static Quat nlerp(Quat a, Quat b, float t);

    // Euler angles (z, then x, then y convention) read back, each in 0..360.
    Vec3 eulerAngles() const;

    // Inline: composing poses and turning points make up much of every frame.
    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        const Vec3 q{x, y, z};
        const Vec3 t = Vec3::cross(q, v) * 2.0f;
        return v + t * w + Vec3::cross(q, t);
    }
    // Whether identity() * q gives q back to the bit: q finite, and none of its parts -0 (the
    // product adds zeros to each part, which leave a value as it is and come out +0).
    bool keptByIdentity() const {
        std::uint32_t bits[4];
        std::memcpy(bits, this, sizeof bits);
        bool changed = false; // without a branch a part: the four are looked at together
        for (std::uint32_t b : bits) changed |= (b == 0x80000000u) | ((b & 0x7F800000u) == 0x7F800000u); // -0, infinite, NaN
        return !changed;
    }
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        const float len = std::sqrt(dot(*this, *this));
        if (len < 1e-20f) return identity();
        return {x / len, y / len, z / len, w / len};
    }
    static constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    constexpr bool operator==(const Quat&) const = default;

private:
    // +0 alone has no bit set.
    static bool isPlusZero(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits == 0;
    }
    // The general case: the three turns, applied z, then x, then y.
    static Quat eulerProduct(Vec3 degrees);
};
static_assert(sizeof(Quat) == 4 * sizeof(float)); // keptByIdentity reads the parts as one block

} // namespace common
