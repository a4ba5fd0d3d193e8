/*
 * Converts between world and screen points and builds the view and projection matrices, working
 * from the node's pose and the camera's fields at each call. The conversions and the projection
 * share one half-height per unit of depth, which keeps them in agreement. While enabled, the
 * camera is listed with the scene's CameraRig, which picks the main one.
 */
#include "engine/camera/Camera.h"

#include "engine/camera/CameraRig.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine {

using common::Vec2;
using common::Vec3;

namespace {

const auto reg = registerComponent<Camera>("Camera");

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A point exactly on the camera plane has no screen position; nudging it keeps results
// finite instead of spreading infinities into game code.
constexpr float kMinDepth = 1e-6f;

} // namespace

void Camera::fields(FieldVisitor& v) {
    v.field("priority", priority);
    v.field("fieldOfView", fieldOfView, {1, 179});
    v.field("nearClip", nearClip, {1e-3, 1e5});
    v.field("farClip", farClip, {1e-3, 1e6});
    v.field("backgroundColor", backgroundColor);
}

void Camera::onEnable() { scene().system<CameraRig>().add(this); }

void Camera::onDisable() {
    // With no rig in the scene there is no list to leave.
    if (auto* rig = scene().findSystem<CameraRig>()) rig->remove(this);
}

Camera* Camera::main(Scene& scene) {
    auto* rig = scene.findSystem<CameraRig>();
    return rig ? rig->mainCamera() : nullptr;
}

Vec2 Camera::screenSize() const { return Runtime::kScreenSize; }

namespace {
float halfHeightPerDepth(float fovDegrees) {
    // The clamp keeps the tangent finite and above zero, since callers divide by it. 60 degrees
    // gives tan 30 = 0.577.
    return std::tan(std::clamp(fovDegrees, 1.0f, 179.0f) * 0.5f * kDegToRad);
}
} // namespace

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Vec2 size = screenSize();
    const float h = halfHeightPerDepth(fieldOfView);
    const float ndcX = screen.x / size.x * 2.0f - 1.0f;
    const float ndcY = screen.y / size.y * 2.0f - 1.0f;
    // The field of view is vertical, so x also takes the aspect, 0.5625: at 60 degrees and z = 10
    // the right edge lies 3.25 units off the axis.
    const Vec3 local{ndcX * h * aspect() * screen.z, ndcY * h * screen.z, screen.z};
    return node().position() + node().rotation() * local;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec3 local = node().rotation().inverse() * (world - node().position());
    const Vec2 size = screenSize();
    const float h = halfHeightPerDepth(fieldOfView);
    float depth = local.z;
    if (std::fabs(depth) < kMinDepth) depth = depth < 0.0f ? -kMinDepth : kMinDepth;
    const float ndcX = local.x / (depth * h * aspect());
    const float ndcY = local.y / (depth * h);
    // z is the true depth, not the nudged one. Behind the camera x and y come out mirrored, so
    // check its sign first.
    return {(ndcX + 1.0f) * 0.5f * size.x, (ndcY + 1.0f) * 0.5f * size.y, local.z};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    const Vec3 onNear = screenToWorldPoint({screen.x, screen.y, nearClip});
    // Needs nearClip above 0: at 0 the point is the eye itself and gives no direction.
    return Ray{onNear, (onNear - node().position()).normalized()};
}

std::array<float, 16> Camera::viewMatrix() const {
    const common::Quat inv = node().rotation().inverse();
    const Vec3 r = inv * Vec3::right();
    const Vec3 u = inv * Vec3::up();
    const Vec3 f = inv * Vec3::forward();
    const Vec3 t = inv * -node().position();
    // Columns are the images of the world axes in camera space, then the translation.
    return {r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, t.x, t.y, t.z, 1};
}

std::array<float, 16> Camera::projectionMatrix() const {
    const float h = halfHeightPerDepth(fieldOfView);
    // Near stays above 0 and far beyond near, or the divisions by f - n would fail.
    const float n = std::max(nearClip, 1e-4f);
    const float f = std::max(farClip, n * 1.001f);
    // Camera space looks along +z; depth maps near..far to -1..1.
    std::array<float, 16> m{};
    m[0] = 1.0f / (h * aspect());
    m[5] = 1.0f / h;
    m[10] = (f + n) / (f - n);
    // Puts the depth z in w. After the divide by w, z = n gives -1 and z = f gives 1.
    m[11] = 1.0f;
    m[14] = -2.0f * f * n / (f - n);
    return m;
}

} // namespace engine
