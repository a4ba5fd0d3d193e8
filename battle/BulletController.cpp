/*
 * Counts physics steps down from the start hook and destroys its own node at zero.
 */
#include "battle/BulletController.h"

#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace game {

void BulletController::fields(engine::FieldVisitor& v) { v.field("life", life); }

void BulletController::onStart() { life = kLifeSteps; }

void BulletController::onPhysicsStep() {
    --life;
    // Testing for equality requests the removal once, even if the count goes below zero.
    if (life == 0) scene().destroy(&node());
}

namespace {
const auto reg = engine::registerComponent<BulletController>("BulletController");
}

} // namespace game
