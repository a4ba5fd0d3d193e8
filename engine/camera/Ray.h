#pragma once

#include "common/Vec3.h"

namespace engine {

// A half-line in world space. `direction` is a unit vector when built by the engine.
struct Ray {
    common::Vec3 origin;
    common::Vec3 direction{0.0f, 0.0f, 1.0f};

    common::Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
