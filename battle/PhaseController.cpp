#include "battle/PhaseController.h"

#include "battle/EnemyMoveController.h"
#include "battle/PlayerMoveController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "stage/StageOutcome.h"
#include "stage/StageProgress.h"

namespace game {

void PhaseController::fields(engine::FieldVisitor& v) {
    v.field("tranps", tranps);
    v.field("phase", phase);
    v.field("isMove", isMove);
    v.field("isAite", isAite);
    v.field("target", target);
    v.field("pmc", pmc);
    v.field("emc", emc);
    v.field("count", count);
    v.field("isGoal", isGoal);
    v.field("comp", comp);
}

void PhaseController::onStart() {
    target = pointAt(0);
    if (isAite == 0 && comp) comp->setActive(false);
}

void PhaseController::onPhysicsStep() {
    countTowardsReload(runtime(), isGoal, kReloadAt);
}

void PhaseController::ToNext() {
    if (isAite != 0) advanceOpponent();
    else advancePlayer();
}

// The opponent has no end of its own. A scene is meant to give it a point more than it has
// targets; an advance beyond its last point is ignored rather than read past the list.
void PhaseController::advanceOpponent() {
    engine::Node* point = pointAt(phase + 1);
    if (!point) {
        engine::logWarning("PhaseController on '" + node().name() + "': no point after " +
                           std::to_string(phase) + "; the advance is ignored");
        return;
    }
    ++phase;
    target = point;
    if (emc) emc->MoveNext(point);
}

void PhaseController::advancePlayer() {
    if (isGoal != 0) return;
    ++phase;
    ++count;
    if (count == static_cast<std::int32_t>(tranps.size())) {
        clearStage();
        return;
    }
    target = pointAt(phase);
    if (pmc) pmc->MoveNext(target.get());
}

// The level is read afresh, never cached; the mover stays where it is.
void PhaseController::clearStage() {
    raiseLevel(runtime());
    isGoal = 1;
    if (comp) comp->setActive(true);
    reportStageCleared(scene());
}


engine::Node* PhaseController::pointAt(std::int32_t i) const {
    if (i < 0 || i >= static_cast<std::int32_t>(tranps.size())) return nullptr;
    return tranps[static_cast<std::size_t>(i)].get();
}

namespace {
const auto reg = engine::registerComponent<PhaseController>("PhaseController");
}

} // namespace game
