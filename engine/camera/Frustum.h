#pragma once

#include "common/Vec3.h"
#include "engine/mesh/Mesh.h"

#include <array>

namespace engine {

class Camera;

// The volume a camera sees, as six planes facing inwards.
struct Frustum {
    struct Plane {
        common::Vec3 normal; // unit, towards the inside
        float offset = 0.0f; // dot(normal, p) + offset >= 0 inside
    };
    std::array<Plane, 6> planes{};

    static Frustum of(const Camera& camera);

    // True when the box meets the volume. Boxes near a corner outside it may count as
    // meeting it (the usual plane-by-plane test): enough for "could be on screen".
    bool intersects(const Bounds& box) const;
};

} // namespace engine
