#include "battle/EnemyController.h"

#include "battle/EnemyRag.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace game {

void EnemyController::fields(engine::FieldVisitor& v) {
    v.field("isDie", isDie);
    v.field("er", er);
    v.field("rando", rando);
    v.field("randox", randox);
    v.field("rs", rs);
    v.field("ns", ns);
}

void EnemyController::onStart() {
    er = node().getComponent<EnemyRag>();
    if (ns != 0) return;
    placeAtRandom();
}

// Without a ragdoll switch the figure is marked knocked over but does not move.
void EnemyController::onTriggerEnter(engine::Collider& other) {
    if (isDie != 0 || other.node().tag() != "Tranp") return;
    isDie = 1;
    if (er) er->PushRug(node().forward() * -kKnockImpulse);
}

// Draws z, then x, then the removal, always all three, so the sequence of random numbers
// does not depend on which figures stay.
void EnemyController::placeAtRandom() {
    engine::Random& random = runtime().random();
    rando = random.range(-kShiftZ, kShiftZ);
    randox = random.range(-kShiftX, kShiftX);
    rs = random.range(0, kRemovalDraws);
    if (rs == kRemovalDraws - 1) {
        scene().destroy(&node());
        return;
    }
    node().setPosition(node().position() + common::Vec3{randox, 0.0f, rando});
}

namespace {
const auto reg = engine::registerComponent<EnemyController>("EnemyController");
}

} // namespace game
