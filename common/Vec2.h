/*
 * Does plain value arithmetic on pairs of floats, with length and distance built on the same
 * operators.
 */
#pragma once

#include <cmath>

namespace common {

// Two 32-bit floats; screen positions are in reference pixels, origin bottom-left.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares both floats exactly, with no tolerance: 0.0 equals -0.0, and a vector holding a NaN
    // is unequal even to itself.
    constexpr bool operator==(const Vec2&) const = default;

    // Enough for comparing lengths without a square root: (3, 4) gives 25 here and 5 from
    // length().
    float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};

inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

} // namespace common
