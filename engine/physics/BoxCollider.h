#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box, `size` across in the node's local (scaled) axes, centred on `center`.
class BoxCollider final : public Collider {
public:
    // Edge lengths before the node's scale; components below 0.001 are raised to 0.001.
    common::Vec3 size() const { return size_; }
    void setSize(common::Vec3 s) {
        size_ = s;
        shapeChanged();
    }

    void fields(FieldVisitor& v) override;

private:
    common::Vec3 size_ = common::Vec3::one();
};

} // namespace engine
