#include "battle/WeaponController.h"

#include "battle/AxeController.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace game {

void WeaponController::fields(engine::FieldVisitor& v) {
    v.field("axe", axe);
    v.field("ac", ac);
    v.field("isHit", isHit);
    v.field("isFire", isFire);
    v.field("tr", tr);
}

void WeaponController::onStart() { setTrailShown(false); }

// Once on, the trail stays for the axe's whole life, also after it was stopped or pinned.
void WeaponController::onPhysicsStep() {
    if (isFire == 1) setTrailShown(true);
    freezeOnceStill();
}

// Thrown, no longer flying (a floor stopped it; a pinned axe is kinematic already) and lying
// still: it stays where it lies.
void WeaponController::freezeOnceStill() {
    auto* body = node().getComponent<engine::RigidBody>();
    if (isFire != 1 || !ac || ac->isFire != 0 || !body || body->isKinematic()) return;
    const bool still = body->velocity().lengthSquared() < kStillSpeed * kStillSpeed &&
                       body->angularVelocity().lengthSquared() < kStillTurn * kStillTurn;
    stillSteps_ = still ? stillSteps_ + 1 : 0;
    if (stillSteps_ >= kStillSteps) body->setKinematic(true);
}

void WeaponController::HitOut() {
    if (ac) ac->isFire = 0;
}

void WeaponController::setTrailShown(bool shown) {
    if (tr) tr->node().setActive(shown);
}

namespace {
const auto reg = engine::registerComponent<WeaponController>("WeaponController").method("HitOut", &WeaponController::HitOut);
}

} // namespace game
