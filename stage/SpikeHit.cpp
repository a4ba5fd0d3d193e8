/*
 * Turns the first touch of the player's character into a failed stage, knocking this object away
 * from the contact and punching its scale.
 */
#include "stage/SpikeHit.h"

#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tweens.h"
#include "stage/PlayerCharacter.h"
#include "stage/PlayerController.h"

namespace game {

void SpikeHit::onStart() { pc = findPlayerController(scene()); }

void SpikeHit::onCollisionEnter(const engine::Collision& collision) {
    if (collision.layer() != kPlayerLayer || die != 0) return;
    // Not cleared anywhere here, so later contacts, such as those of the character's other bodies,
    // do nothing.
    die = 1;
    PushBack(collision);
    if (pc) pc->FailHit({});
    Punch();
}

void SpikeHit::PushBack(const engine::Collision& collision) {
    if (collision.contacts.empty()) return;
    // Normalized, so the push has the same strength at any distance: a contact at x = 1 and a node
    // at x = 3, level with it, give (1, 0, 0).
    const common::Vec3 away = (node().position() - collision.contacts.front().point).normalized();
    if (auto* body = node().getComponent<engine::RigidBody>())
        body->addForce(away * kPushBack, engine::PushKind::Impulse);
}

void SpikeHit::Punch() { engine::tween::punchScale(node(), {0.6f, 0.6f, 0.6f}, 0.3f, 10, 1.0f); }

void SpikeHit::fields(engine::FieldVisitor& v) {
    v.field("pc", pc);
    v.field("die", die);
}

namespace {
const auto reg = engine::registerComponent<SpikeHit>("SpikeHit");
}

} // namespace game
