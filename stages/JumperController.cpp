#include "stages/JumperController.h"

#include "common/Quat.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "stage/StageOutcome.h"
#include "stage/StageProgress.h"
#include "stages/DesBanana.h"
#include "stages/JoystickInput.h"

namespace game {

namespace {
constexpr const char* kTrampolineTag = "Tranp";
}

void JumperController::fields(engine::FieldVisitor& v) {
    v.field("rb", rb);
    v.field("fj", fj);
    v.field("check", check);
    v.field("movementInput", movementInput);
    v.field("bod", bod);
    v.field("circle", circle);
    v.field("offset", offset);
    v.field("isGoal", isGoal);
    v.field("comp", comp);
    v.field("level", level);
    v.field("isFail", isFail);
    v.field("cam1", cam1);
    v.field("db", db);
    v.field("source", source);
}

// Without the joystick the figure could never be steered, and without its breakable figure
// a failure would have nothing to break: both are refused with the scene.
std::string JumperController::missingPiece() const {
    if (std::string missing = missingJoystick(*this); !missing.empty()) return missing;
    if (!node().getComponent<DesBanana>()) return "no DesBanana on this object";
    return {};
}

void JumperController::onStart() {
    fj = findJoystick(*this);
    if (circle) circle->setActive(false);
    if (bod && circle) offset = bod->position().y - circle->position().y;
    if (comp) comp->setActive(false);
    if (level) level->setText("LEVEL" + std::to_string(readLevel(runtime())));
    db = node().getComponent<DesBanana>();
    sendLevelEvent(runtime(), "Start");
}

void JumperController::onFrame() {
    if (isFail != 0 || isGoal != 0) return;
    readFinger();
    placeLandingMarker();
}

void JumperController::onPhysicsStep() {
    // The failure is tested first: a clear after a failure still reloads at the failure's count.
    if (isFail != 0) {
        if (isFail > 0) countTowardsReload(runtime(), isFail, kReloadAt);
        return;
    }
    if (isGoal != 0) {
        if (isGoal > 0) countTowardsReload(runtime(), isGoal, kReloadAt);
        return;
    }
    if (check == 1) steer();
}

void JumperController::JumpUp(common::Vec3 i) {
    if (!rb) return;
    rb->setVelocity(common::Vec3::zero());
    rb->addForce(i * kBounce, engine::PushKind::Impulse);
}

void JumperController::Goal() {
    if (isGoal != 0) return;
    if (comp) comp->setActive(true);
    isGoal = 1;
    sendLevelEvent(runtime(), "Goal");
    raiseLevel(runtime());
    reportStageCleared(scene());
}

void JumperController::Fail() {
    if (isGoal != 0 || isFail != 0) return;
    sendLevelEvent(runtime(), "Fail");
    GenImp();
    if (db) db->Des();
    isFail = 1;
    reportStageFailed(scene());
}

void JumperController::GenImp() {
    engine::logTrace("FGE");
    if (source) source->fireImpulse();
}

void JumperController::readFinger() {
    const JoystickReading in = readJoystick(*this, fj);
    if (in.held) {
        if (check == 0) check = 1;
        movementInput = {in.h, 0.0f, in.v};
    }
    if (in.released) {
        check = 0;
        movementInput = common::Vec3::zero();
    }
}

// The ring sits on the trampoline straight below the figure; over anything else it trails
// the figure at the height difference of the start, shown only once a trampoline was found.
void JumperController::placeLandingMarker() {
    if (!bod || !circle) return;
    const common::Vec3 from = bod->position();
    engine::physics::RayHit hit;
    if (!engine::physics::raycast(scene(), from, {0.0f, -1.0f, 0.0f}, hit)) return;
    if (hit.node->tag() == kTrampolineTag) {
        if (engine::tracing()) engine::logTrace(common::toString(hit.point));
        circle->setActive(true);
        circle->setPosition(hit.point);
    } else {
        circle->setPosition({from.x, from.y - offset, from.z});
    }
}

// Turns about the body's own axes (current rotation, then q) and pushes in world axes.
void JumperController::steer() {
    if (!rb) return;
    const common::Quat q = common::Quat::euler(movementInput * kTurnPerStep);
    rb->moveRotation(rb->rotation() * q);
    rb->addForce(movementInput * kPushPerStep, engine::PushKind::VelocityChange);
}

engine::Ref<JumperController> findJumperController(const engine::Scene& scene) {
    engine::Node* figure = scene.find(kFigureName);
    return figure ? figure->getComponent<JumperController>() : nullptr;
}

std::string missingJumperController(const engine::Scene& scene) {
    if (findJumperController(scene)) return {};
    return std::string("the scene has no object '") + kFigureName + "' with a JumperController";
}

namespace {
const auto reg = engine::registerComponent<JumperController>("JumperController")
                     .method("Goal", &JumperController::Goal)
                     .method("Fail", &JumperController::Fail);
}

} // namespace game
