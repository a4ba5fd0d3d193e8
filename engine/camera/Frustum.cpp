#include "engine/camera/Frustum.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

using common::Vec3;

namespace {
Frustum::Plane planeThrough(Vec3 point, Vec3 inward) {
    const Vec3 n = inward.normalized();
    return {n, -Vec3::dot(n, point)};
}
} // namespace

Frustum Frustum::of(const Camera& camera) {
    const Node& node = camera.node();
    const Vec3 eye = node.position();
    const Vec3 f = node.forward(), r = node.right(), u = node.up();
    const float h = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float w = h * camera.aspect();
    // Side planes pass through the eye; their inward normals lean towards the forward axis.
    Frustum out;
    out.planes[0] = planeThrough(eye + f * camera.nearClip, f);
    out.planes[1] = planeThrough(eye + f * camera.farClip, -f);
    out.planes[2] = planeThrough(eye, r + f * w);  // left side
    out.planes[3] = planeThrough(eye, -r + f * w); // right side
    out.planes[4] = planeThrough(eye, u + f * h);  // bottom side
    out.planes[5] = planeThrough(eye, -u + f * h); // top side
    return out;
}

bool Frustum::intersects(const Bounds& box) const {
    for (const Plane& p : planes) {
        // The corner furthest along the normal; if even it is outside, the box is.
        const Vec3 far{p.normal.x >= 0 ? box.max.x : box.min.x, p.normal.y >= 0 ? box.max.y : box.min.y,
                       p.normal.z >= 0 ? box.max.z : box.min.z};
        if (Vec3::dot(p.normal, far) + p.offset < 0.0f) return false;
    }
    return true;
}

} // namespace engine
