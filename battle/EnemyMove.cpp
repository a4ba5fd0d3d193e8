#include "battle/EnemyMove.h"

#include "battle/PhaseController.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "stage/Ragcontroller.h"

namespace game {

void EnemyMove::fields(engine::FieldVisitor& v) {
    v.field("rc", rc);
    v.field("isDead", isDead);
    v.field("isAite", isAite);
    v.field("pc", pc);
    v.field("ec", ec);
    v.field("mr", mr);
    v.field("smr", smr);
}

void EnemyMove::onStart() {
    rc = node().getComponent<Ragcontroller>();
    if (isAite != 0) ec = findPhaseController(kEnemyPhaseObject);
    else pc = findPhaseController(kPlayerPhaseObject);
}

// Runs inside the body part's collision hook, phase advance and the mover's travel included.
void EnemyMove::HitBody(common::Vec3 HitPos) {
    if (isDead != 0) return;
    if (smr) smr->material = mr;
    if (rc) rc->PushRug(HitPos * kPushPerBlow);
    advanceSide();
    isDead = 1;
}

PhaseController* EnemyMove::findPhaseController(const char* objectName) const {
    engine::Node* holder = scene().find(objectName);
    return holder ? holder->getComponent<PhaseController>() : nullptr;
}

// A figure without its phase controller still falls; only the advance is skipped.
void EnemyMove::advanceSide() {
    PhaseController* side = isAite != 0 ? ec.get() : pc.get();
    if (side) side->ToNext();
}

namespace {
const auto reg = engine::registerComponent<EnemyMove>("EnemyMove");
}

} // namespace game
