#include "battle/AxeController.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace game {

void AxeController::fields(engine::FieldVisitor& v) {
    v.field("isFire", isFire);
    v.field("life", life);
    v.field("target", target);
}

// The axe is made in the hand, so the flight time is full whenever it is thrown.
void AxeController::onStart() { life = kFlightSteps; }

void AxeController::onPhysicsStep() {
    if (isFire != 1) return;
    spin();
    countDownFlight();
}

void AxeController::spin() { node().rotateLocal({kSpinDegreesPerStep, 0.0f, 0.0f}); }

// An axe that struck nothing goes away, root and all; a stopped one is never counted down.
void AxeController::countDownFlight() {
    --life;
    if (life != 0) return;
    if (engine::Node* axe = node().parent()) scene().destroy(axe);
}

namespace {
const auto reg = engine::registerComponent<AxeController>("AxeController");
}

} // namespace game
