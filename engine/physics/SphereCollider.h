#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; the largest of the node's scale components scales its radius.
class SphereCollider final : public Collider {
public:
    // Before the node's scale; values below 0.001 are raised to 0.001.
    float radius() const { return radius_; }
    void setRadius(float r) {
        radius_ = r;
        shapeChanged();
    }

    void fields(FieldVisitor& v) override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
