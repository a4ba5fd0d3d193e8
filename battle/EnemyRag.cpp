#include "battle/EnemyRag.h"

#include "engine/anim/Animator.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "stages/DesBanana.h"

namespace game {

void EnemyRag::fields(engine::FieldVisitor& v) {
    v.field("ragdollRigidbodies", ragdollRigidbodies);
    v.field("animCon", animCon);
    v.field("des", des);
    v.field("check", check);
}

void EnemyRag::onStart() {
    ragdollRigidbodies.clear();
    for (engine::RigidBody* body : node().getComponentsInSubtree<engine::RigidBody>())
        ragdollRigidbodies.emplace_back(body);
    animCon = node().getComponent<engine::Animator>();
    des = node().getComponent<DesBanana>();
    SetRagdoll(false);
}

// The animator is set once per body, so a figure without bodies leaves it alone.
void EnemyRag::SetRagdoll(bool isEnabled) {
    if (check != 0) return;
    for (const auto& ref : ragdollRigidbodies) {
        engine::RigidBody* body = ref.get();
        if (!body) return;
        body->setKinematic(!isEnabled);
        if (animCon) animCon->setEnabled(!isEnabled);
        keepPiecesRiding(*body);
    }
}

// A body gone half way stops the push there; the bodies before it keep their impulse.
void EnemyRag::PushRug(common::Vec3 dir) {
    SetRagdoll(true);
    for (const auto& ref : ragdollRigidbodies) {
        engine::RigidBody* body = ref.get();
        if (!body) return;
        body->addForce(dir, engine::PushKind::Impulse);
    }
}

// Until the figure breaks, its pieces neither fall nor block: an empty slot or a piece
// without its collider ends the look for this body.
void EnemyRag::keepPiecesRiding(engine::RigidBody& body) {
    const DesBanana* breakable = des.get();
    if (!breakable || breakable->isb != 0) return;
    for (const auto& slot : breakable->parts) {
        engine::Node* piece = slot.get();
        if (!piece) return;
        if (piece->getComponent<engine::RigidBody>() != &body) continue;
        body.setKinematic(true);
        auto* collider = piece->getComponent<engine::MeshCollider>();
        if (!collider) return;
        collider->setTrigger(true);
    }
}

namespace {
const auto reg = engine::registerComponent<EnemyRag>("EnemyRag");
}

} // namespace game
