#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

// A capsule around `center` along one of the node's local axes.
class CapsuleCollider final : public Collider {
public:
    // Radius before scale; the larger scale of the two cross axes applies.
    float radius = 0.5f;
    // Full length, end cap to end cap, before the scale of the capsule's axis; a height
    // below 2 * radius gives a sphere.
    float height = 2.0f;
    // The axis the capsule runs along: 0 = x, 1 = y, 2 = z (others count as y).
    std::int32_t direction = 1;

    void fields(FieldVisitor& v) override;
};

} // namespace engine
