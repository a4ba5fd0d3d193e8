#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; the largest of the node's scale components scales its radius.
class SphereCollider final : public Collider {
public:
    // Before the node's scale; values below 0.001 are raised to 0.001.
    float radius = 0.5f;

    void fields(FieldVisitor& v) override;
};

} // namespace engine
