#include "engine/render/LightView.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

using common::Vec3;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Depth kept free before the first caster and after the last receiver, in world units.
constexpr float kDepthMargin = 0.5f;

Vec3 corner(const Bounds& b, int i) {
    return {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
}

void grow(Bounds& box, bool& any, Vec3 p) {
    if (!any) box = {p, p};
    else box.encapsulate(p);
    any = true;
}

// The extent rounded up to the next eighth of its power of two: 5.1 becomes 5.5, 11 becomes 12.
float steppedExtent(float extent) {
    const float step = std::exp2(std::floor(std::log2(extent))) / 8.0f;
    return std::ceil(extent / step) * step;
}

} // namespace

void LightView::begin(Vec3 direction, const Camera& camera) {
    forward_ = direction;
    // Any axis across the light will do; world up unless the light falls straight along it.
    const Vec3 reference = std::fabs(direction.y) < 0.99f ? Vec3::up() : Vec3::forward();
    right_ = Vec3::cross(reference, forward_).normalized();
    up_ = Vec3::cross(forward_, right_);

    const Node& eye = camera.node();
    eye_ = eye.position();
    eyeForward_ = eye.forward();
    eyeRight_ = eye.right();
    eyeUp_ = eye.up();
    nearClip_ = camera.nearClip;
    farClip_ = std::min(camera.farClip, kShadowDistance);
    halfHeight_ = std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    halfWidth_ = halfHeight_ * camera.aspect();
    farthestReceiver_ = nearClip_;
    anyReceiver_ = anyCaster_ = false;
}

void LightView::addCaster(const Bounds& world) {
    for (int i = 0; i < 8; ++i) grow(casters_, anyCaster_, toLight(corner(world, i)));
}

void LightView::addReceiver(const Bounds& world) {
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = corner(world, i);
        grow(receivers_, anyReceiver_, toLight(p));
        farthestReceiver_ = std::max(farthestReceiver_, Vec3::dot(p - eye_, eyeForward_));
    }
}

// The camera's view from its near plane to the farthest surface it needs shadows on.
void LightView::addSliceCorners() {
    const float depths[2] = {nearClip_, std::clamp(farthestReceiver_, nearClip_, farClip_)};
    bool any = false;
    for (const float d : depths)
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f}) {
                const Vec3 p = eye_ + eyeForward_ * d + eyeRight_ * (sx * halfWidth_ * d) + eyeUp_ * (sy * halfHeight_ * d);
                grow(slice_, any, toLight(p));
            }
}

bool LightView::finish(int side) {
    if (!anyReceiver_ || !anyCaster_ || side <= 0) return false;
    addSliceCorners();
    // Across the light: the surfaces in view, cut to the camera's view.
    float minX = std::max(receivers_.min.x, slice_.min.x), maxX = std::min(receivers_.max.x, slice_.max.x);
    float minY = std::max(receivers_.min.y, slice_.min.y), maxY = std::min(receivers_.max.y, slice_.max.y);
    if (!(minX < maxX && minY < maxY)) return false;
    // Along it: from the first caster to the last surface that can be in view.
    const float minZ = std::min(casters_.min.z, receivers_.min.z) - kDepthMargin;
    const float maxZ = std::min(receivers_.max.z, slice_.max.z) + kDepthMargin;
    if (!(minZ < maxZ)) return false;

    // Two texels of room, so that snapping the corner to a texel never uncovers an edge.
    const float width = steppedExtent((maxX - minX) * (1.0f + 2.0f / side));
    const float height = steppedExtent((maxY - minY) * (1.0f + 2.0f / side));
    const float texelX = width / side, texelY = height / side;
    minX = std::floor(minX / texelX) * texelX;
    minY = std::floor(minY / texelY) * texelY;
    texelSize_ = std::max(texelX, texelY);

    // Light space (right, up, forward) scaled and moved onto -1..1 on each axis.
    const float sx = 2.0f / width, sy = 2.0f / height, sz = 2.0f / (maxZ - minZ);
    const float tx = -1.0f - minX * sx, ty = -1.0f - minY * sy, tz = -1.0f - minZ * sz;
    viewProjection_ = {right_.x * sx, up_.x * sy, forward_.x * sz, 0,
                       right_.y * sx, up_.y * sy, forward_.y * sz, 0,
                       right_.z * sx, up_.z * sy, forward_.z * sz, 0,
                       tx,            ty,         tz,              1};
    return true;
}

} // namespace engine
