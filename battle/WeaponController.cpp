#include "battle/WeaponController.h"

#include "battle/AxeController.h"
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
