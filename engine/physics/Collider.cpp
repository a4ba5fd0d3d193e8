/*
 * Connects the collider components to the physics world and lists the fields a visitor may read or
 * write. Enabling hands the collider to its scene's world, and a non-null record_ links the two;
 * without one, the setters just store their value. Shape writes go through shapeChanged(), while
 * setTrigger() has its own call to the world. Queries ask the world when there is a record and
 * fall back to the node tree when there is none.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/World.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

#include <utility>

namespace engine {

Collider::~Collider() = default;

void Collider::fields(FieldVisitor& v) {
    v.field("isTrigger", isTrigger_);
    v.field("center", center_);
    v.field("material", material_);
    // The visitor may write any field of a live collider (its subclass's too, right after).
    shapeChanged();
}

void Collider::setCenter(common::Vec3 c) {
    center_ = c;
    shapeChanged();
}

void Collider::setMaterial(PhysicsMaterialRef m) {
    material_ = std::move(m);
    shapeChanged();
}

void Collider::shapeChanged() {
    if (record_) record_->world->colliderChanged(*record_);
}

void Collider::onEnable() { detail::worldOf(*this).addCollider(*this); }

void Collider::onDisable() {
    if (record_) detail::worldOf(*this).removeCollider(record_);
}

void Collider::setTrigger(bool on) {
    // Setting the same value again returns here, so the world hears only of real switches.
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    if (record_) detail::worldOf(*this).triggerChanged(*record_);
}

// Without a record the box has no size, and center_ is not added: a node at (1, 2, 3) gives min
// and max of (1, 2, 3), which closestPointOnBounds() then returns for every finite p.
Bounds Collider::bounds() const {
    if (record_) return detail::worldOf(*this).boundsOf(*record_);
    const common::Vec3 at = node().position();
    return {at, at};
}

common::Vec3 Collider::closestPointOnBounds(common::Vec3 p) const { return bounds().closestPoint(p); }

// With a record the world's answer stands, and a missing owner means the collider is static.
// Otherwise the walk starts at the collider's own node and goes up, passing over a body that is
// not live: with a disabled body on the parent and a live one on the grandparent, the
// grandparent's is returned.
RigidBody* Collider::attachedBody() const {
    if (record_) return record_->owner ? record_->owner->body : nullptr;
    // Not in a world: the body it would join.
    for (const Node* n = &node(); n; n = n->parent())
        if (auto* rb = n->getComponent<RigidBody>())
            if (rb->isLive()) return rb;
    return nullptr;
}

int Collider::layer() const { return node().layer(); }

void BoxCollider::fields(FieldVisitor& v) {
    // The base call reports the change before size_ is visited, which works because the world
    // looks at the shape at its next step and not inside the call.
    Collider::fields(v);
    v.field("size", size_, {0, 1e4});
}

void SphereCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("radius", radius_, {0, 1e4});
}

void CapsuleCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("radius", radius_, {0, 1e4});
    v.field("height", height_, {0, 1e4});
    v.field("direction", direction_, {0, 2});
}

void MeshCollider::fields(FieldVisitor& v) {
    Collider::fields(v);
    v.field("mesh", mesh_);
    v.field("convex", convex_);
}

// The collider's own mesh wins. The holder is looked up on each call, so a mesh swapped there is
// found by the next one.
Mesh* MeshCollider::meshInUse() const {
    if (mesh_) return mesh_.get();
    const auto* holder = node().getComponent<MeshHolder>();
    return holder ? holder->mesh.get() : nullptr;
}

namespace {
const auto regBox = registerComponent<BoxCollider>("BoxCollider");
const auto regSphere = registerComponent<SphereCollider>("SphereCollider");
const auto regCapsule = registerComponent<CapsuleCollider>("CapsuleCollider");
const auto regMesh = registerComponent<MeshCollider>("MeshCollider");
} // namespace

} // namespace engine
