#include "common/Color.h"
#include "common/Quat.h"
#include "common/Vec3.h"

#include <algorithm>
#include <cstdint>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace common {

namespace {
constexpr float kRadToDeg = 57.29578f;

float wrap360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // fmod of a value just below 0 can round up to exactly 360.
    return a >= 360.0f ? 0.0f : a;
}

std::uint8_t channelToByte(float c) {
    // NaN would pass the clamp and make the conversion undefined: it counts as 0.
    if (std::isnan(c)) return 0;
    const float scaled = std::clamp(c, 0.0f, 1.0f) * 255.0f;
    // nearbyint follows the current rounding mode; the default is to nearest, ties to even.
    return static_cast<std::uint8_t>(std::nearbyint(scaled));
}
} // namespace

Vec3 moveTowards(Vec3 p, Vec3 t, float d) {
    const Vec3 delta = t - p;
    const float sq = delta.lengthSquared();
    if (sq == 0.0f || (d >= 0.0f && sq <= d * d)) return t;
    return p + delta / std::sqrt(sq) * d;
}

std::string toString(Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.normalized();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// angleAxis about a unit axis, to the bit: the axis needs no normalising, and an angle of +0
// gives sin +0 and cos 1, no turn at all, which needs neither.
Quat aboutUnitAxis(float degrees, Vec3 axis) {
    std::uint32_t bits;
    std::memcpy(&bits, &degrees, sizeof bits);
    if (bits == 0) return Quat::identity();
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}
} // namespace

Quat Quat::eulerProduct(Vec3 d) {
    // Applied z, then x, then y: q = qy * qx * qz.
    const Quat qx = aboutUnitAxis(d.x, Vec3::right());
    const Quat qy = aboutUnitAxis(d.y, Vec3::up());
    const Quat qz = aboutUnitAxis(d.z, Vec3::forward());
    return qy * qx * qz;
}

Quat Quat::nlerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Take the short way round: q and -q are the same rotation.
    const float sign = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float u = 1.0f - t;
    return Quat{u * a.x + sign * t * b.x, u * a.y + sign * t * b.y, u * a.z + sign * t * b.z,
                u * a.w + sign * t * b.w}
        .normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    if (f.lengthSquared() == 0.0f) return identity();
    Vec3 r = Vec3::cross(up, f).normalized();
    if (r.lengthSquared() == 0.0f) {
        // Up hint parallel to forward: any perpendicular right axis will do.
        const Vec3 hint = std::fabs(f.z) < 0.9f ? Vec3::forward() : Vec3::right();
        r = Vec3::cross(hint, f).normalized();
    }
    const Vec3 u = Vec3::cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vec3 Quat::eulerAngles() const {
    // Matrix of R = Ry * Rx * Rz; x = asin(-m12), y = atan2(m02, m22), z = atan2(m10, m11).
    const Quat q = normalized();
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    const float ex = std::asin(sx);
    float ey = 0.0f;
    float ez = 0.0f;
    if (std::fabs(sx) < 0.99999f) {
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // At x = +-90 only y -+ z is defined: put it all into y.
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
    }
    return {wrap360(ex * kRadToDeg), wrap360(ey * kRadToDeg), wrap360(ez * kRadToDeg)};
}

ColorBytes ColorRGBA::toBytes() const {
    return {channelToByte(r), channelToByte(g), channelToByte(b), channelToByte(a)};
}

ColorRGBA ColorRGBA::fromBytes(ColorBytes c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

} // namespace common
