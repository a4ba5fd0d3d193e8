/*
 * Copies the fire point's position onto this object each physics step and leaves rotation alone;
 * without a fire point it moves nothing.
 */
#include "battle/WeaponChase.h"

#include "battle/AxeController.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace game {

void WeaponChase::fields(engine::FieldVisitor& v) {
    v.field("Firepoint", Firepoint);
    v.field("ac", ac);
}

void WeaponChase::onPhysicsStep() {
    if (Firepoint) node().setPosition(Firepoint->position());
}

namespace {
const auto reg = engine::registerComponent<WeaponChase>("WeaponChase");
}

} // namespace game
