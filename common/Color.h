#pragma once

#include <cstdint>

namespace common {

// Four 8-bit channels.
struct ColorBytes {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    constexpr bool operator==(const ColorBytes&) const = default;
};

// Four 32-bit floats in 0..1.
struct ColorRGBA {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr ColorRGBA() = default;
    constexpr ColorRGBA(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const ColorRGBA&) const = default;

    // Each channel clamped to 0..1, times 255, rounded to nearest with halves to even.
    ColorBytes toBytes() const;
    static ColorRGBA fromBytes(ColorBytes c);
};

} // namespace common
