#include "drawn/PhysicsDrawer.h"

#include "drawing/MeshMaker.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {
const auto reg = engine::registerComponent<PhysicsDrawer>("PhysicsDrawer")
                     .method("LineStart", &PhysicsDrawer::LineStart);
} // namespace

void PhysicsDrawer::fields(engine::FieldVisitor& v) {
    v.field("allPhysicsMeshes", allPhysicsMeshes);
    v.field("allMeshes", allMeshes);
    v.field("pm", pm);
}

void PhysicsDrawer::onStart() {
    allPhysicsMeshes.clear();
    allMeshes.clear();
}

void PhysicsDrawer::LineStart(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer> l) {
    if (m) {
        allPhysicsMeshes.emplace_back(&m->node());
        allMeshes.emplace_back(&m->node());
    }
    if (l) allMeshes.emplace_back(&l->node());
}

void PhysicsDrawer::MakePhysical() {
    for (const engine::Ref<engine::Node>& shape : allPhysicsMeshes) {
        if (!shape) continue;
        // The body is kinematic before the collider joins it, so that the mesh is built once
        // as the shape it keeps, not first as a static shape and then as a dynamic body's hull.
        shape->addComponent<engine::RigidBody>()->setKinematic(true);
        auto* collider = shape->addComponent<engine::MeshCollider>();
        collider->setMaterial(pm);
    }
    allPhysicsMeshes.clear();
}

void PhysicsDrawer::Clear() {
    for (const engine::Ref<engine::Node>& shape : allMeshes)
        if (shape) scene().destroy(shape.get());
    allMeshes.clear();
}

} // namespace game
