#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

// A capsule around `center` along one of the node's local axes.
class CapsuleCollider final : public Collider {
public:
    // Radius before scale; the larger scale of the two cross axes applies.
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }
    // Full length, end cap to end cap, before the scale of the capsule's axis; a height
    // below 2 * radius gives a sphere.
    float height() const { return height_; }
    void setHeight(float h) {
        height_ = h;
        shapeChanged();
    }
    // The axis the capsule runs along: 0 = x, 1 = y, 2 = z (others count as y).
    std::int32_t direction() const { return direction_; }
    void setDirection(std::int32_t d) {
        direction_ = d;
        shapeChanged();
    }

    void fields(FieldVisitor& v) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    std::int32_t direction_ = 1;
};

} // namespace engine
