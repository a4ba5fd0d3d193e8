#include "stage/Ragcontroller.h"

#include "battle/EnemyMove.h"
#include "battle/PartsController.h"
#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace game {

void Ragcontroller::onStart() {
    ragdollRigidbodies.clear();
    for (engine::RigidBody* rb : node().getComponentsInSubtree<engine::RigidBody>())
        ragdollRigidbodies.emplace_back(rb);
    animCon = node().getComponent<engine::Animator>();
    SetRagdoll(false);
    linkBodyParts();
}

void Ragcontroller::SetRagdoll(bool isEnabled) {
    if (check != 0) return;
    // Asked every step once the figure has gone limp: what is switched already is passed by.
    engine::Animator* anim = animCon.get();
    for (const auto& body : ragdollRigidbodies) {
        // A body that went away ends the switch there, as a failed step would.
        engine::RigidBody* rb = body.get();
        if (!rb) return;
        if (rb->isKinematic() == isEnabled) rb->setKinematic(!isEnabled);
        if (anim && anim->enabled() == isEnabled) anim->setEnabled(!isEnabled);
    }
}

void Ragcontroller::PushRug(common::Vec3 dir) {
    SetRagdoll(true);
    for (const auto& body : ragdollRigidbodies) {
        if (!body) return; // bodies handled before keep their impulse
        body->addForce(dir, engine::PushKind::Impulse);
    }
}

void Ragcontroller::linkBodyParts() {
    em = node().getComponent<EnemyMove>();
    for (const auto& body : ragdollRigidbodies) {
        if (!body) continue;
        auto* part = body->node().addComponent<PartsController>();
        part->em = em;
        part->isAite = isAite;
    }
}

void Ragcontroller::fields(engine::FieldVisitor& v) {
    v.field("ragdollRigidbodies", ragdollRigidbodies);
    v.field("animCon", animCon);
    v.field("check", check);
    v.field("em", em);
    v.field("isAite", isAite);
}

namespace {
const auto reg = engine::registerComponent<Ragcontroller>("Ragcontroller");
}

} // namespace game
