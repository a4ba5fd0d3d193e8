#pragma once

#include "common/Vec3.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Component.h"

namespace engine {

class RigidBody;
namespace detail { struct ColliderRecord; class World; }

// Base of the collider components. A collider on a node without a rigid body (on it or on a
// parent) is static; one on the node of a body or below it is part of that body's shape.
// The node's world scale applies to the collider's size. Sizes, `center` and `material` may
// be written at any time; the physics world picks the change up at its next step (the setters
// tell it, and so does a write through fields()).
class Collider : public Component {
public:
    ~Collider() override;

    // Offset of the shape from the node's origin, in the node's local (scaled) space.
    common::Vec3 center() const { return center_; }
    void setCenter(common::Vec3 c);
    // Friction and bounciness; empty = the engine default (PhysicsMaterial::kDefault...).
    const PhysicsMaterialRef& material() const { return material_; }
    void setMaterial(PhysicsMaterialRef m);

    // A trigger reports overlaps (trigger hooks) and never pushes anything.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);

    // The world-space bounding box of the shape as it is now; a collider that is not in the
    // physics world (disabled, inert) gives an empty box at its node's position.
    Bounds bounds() const;
    // The point of bounds() closest to p (p itself when inside).
    common::Vec3 closestPointOnBounds(common::Vec3 p) const;
    // The live rigid body that owns this collider (on this node or the nearest parent), or null.
    RigidBody* attachedBody() const;
    // The physics layer of the collider's node, 0..31.
    int layer() const;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

protected:
    Collider() = default;
    // A shape field was written: a live collider's shape is looked at again at the next step.
    void shapeChanged();

private:
    friend class detail::World;
    common::Vec3 center_;
    PhysicsMaterialRef material_;
    bool isTrigger_ = false;
    detail::ColliderRecord* record_ = nullptr;
};

} // namespace engine
