/*
 * Runs a gun that follows a moving target and shoots figures down until the stage is cleared.
 * Frames only record the finger in check and movementInput; physics steps act on them, moving the
 * gun first, so that a shot leaves from its new place. A shot that strikes a figure passes its
 * flight to ShotTarget::Hit, which pushes the ragdoll and reports to TargetTally::Down, and the
 * tally calls GoalStage when its count is met. Both firing paths end in rest(), which puts check
 * back to 0.
 */
#include "stages/FireSphereStage.h"

#include "engine/audio/Sound.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "stage/PlayerCharacter.h"
#include "stage/PlayerController.h"
#include "stage/Ragcontroller.h"
#include "stages/JoystickInput.h"

namespace game {

namespace {

// The longest move in one step, in world units: a target that advances faster along z leaves the
// gun behind.
constexpr float kFollowPerStep = 0.05f;
// The joystick turns the aim by up to this many degrees each way.
constexpr float kAimReach = 60.0f;
constexpr float kAimTurn = 0.1f;
constexpr float kRestTurn = 0.05f;
// While the finger is down a strong shot goes every tenth step, the first at once.
constexpr std::int32_t kStrongShotEvery = 10;
constexpr float kStrongLift = 10.0f;
constexpr float kStrongSpeed = 50.0f;
constexpr float kWeakLift = 2.0f;
constexpr float kWeakSpeed = 4.0f;

} // namespace

// ---- FireSphere ----------------------------------------------------------------------------

void FireSphere::fields(engine::FieldVisitor& v) {
    v.field("check", check);
    v.field("fj", fj);
    v.field("iniRot", iniRot);
    v.field("target", target);
    v.field("offset", offset);
    v.field("offsetx", offsetx);
    v.field("movementInput", movementInput);
    v.field("count", count);
}

std::string FireSphere::missingPiece() const {
    if (!fj) return "needs its joystick 'fj' (the \"FJ\" object) set";
    if (!target) return "needs its 'target' set";
    std::string error;
    // Loaded here for the error text; shoot() loads it again and silently fires nothing when that
    // fails.
    auto shot = engine::Resources::load(kShotResource, error);
    if (!shot) return "needs the resource \"" + std::string(kShotResource) + "\": " + error;
    if (!shot->root().getComponent<engine::RigidBody>())
        return "the resource \"" + std::string(kShotResource) + "\" has no RigidBody on its root";
    return {};
}

void FireSphere::onStart() {
    // Taken once, so follow() keeps the starting gap: target at z 10 and gun at 4 give 6, and a
    // target at 10.03 sends the gun to 4.03.
    if (target) offset = target->position().z - node().position().z;
}

void FireSphere::onPhysicsStep() {
    follow();
    if (check == 1) holdFire();
    else if (check == 2) releaseFire();
}

void FireSphere::onFrame() {
    const JoystickReading in = readJoystick(*this, fj);
    if (in.held) {
        // Set again in each held frame, since a strong shot puts check back to 0 and the cycle
        // would stop there.
        check = 1;
        movementInput = {in.v, in.h, 0.0f};
    }
    if (in.released && check == 1) check = 2;
}

// Only z changes; within a step's reach it lands exactly `offset` behind the target.
void FireSphere::follow() {
    if (!target) return;
    const common::Vec3 p = node().position();
    node().setPosition(common::moveTowards(p, {p.x, p.y, target->position().z - offset}, kFollowPerStep));
}

void FireSphere::holdFire() {
    aim();
    const bool fired = count == 0;
    if (fired) shoot(kStrongLift, kStrongSpeed);
    // Runs from 0 to 9 and wraps: the shot goes at 0, nine held steps only aim, then 9 + 1 equals
    // 10 and it is 0 again.
    count = count + 1 == kStrongShotEvery ? 0 : count + 1;
    if (fired) rest();
}

void FireSphere::releaseFire() {
    shoot(kWeakLift, kWeakSpeed);
    // Back to the cycle's start, so the next hold opens with a strong shot.
    count = 0;
    rest();
}

// The yaw base is iniRot's y component taken as degrees, not its yaw angle: the rest tilt
// comes from the Euler angles, the yaw from the raw component.
void FireSphere::aim() {
    const common::Vec3 base = iniRot.eulerAngles();
    // With v at 0.5 and h at -1 the goal is 30 degrees over the rest pitch and 60 under the yaw
    // base.
    const common::Quat goal = common::Quat::euler(base.x + kAimReach * movementInput.x,
                                                  iniRot.y + kAimReach * movementInput.y, 0.0f);
    node().setRotation(common::Quat::nlerp(node().rotation(), goal, kAimTurn));
}

void FireSphere::shoot(float lift, float speed) {
    auto shot = engine::Resources::load(kShotResource);
    if (!shot) return;
    engine::Node* copy = scene().instantiate(shot->root(), node().position(), common::Quat::identity());
    engine::playSound(scene(), "Shot", node().position());
    engine::RigidBody* body = copy->getComponent<engine::RigidBody>();
    if (!body) return;
    // The two impulses add up: the lift is along world up however the gun is tilted, the speed
    // along its facing.
    body->addForce({0.0f, lift, 0.0f}, engine::PushKind::Impulse);
    body->addForce(node().forward() * speed, engine::PushKind::Impulse);
}

void FireSphere::rest() {
    node().setRotation(common::Quat::nlerp(node().rotation(), iniRot, kRestTurn));
    check = 0;
}

// ---- Shot ----------------------------------------------------------------------------------

void Shot::fields(engine::FieldVisitor& v) {
    v.field("range", range);
    v.field("lifeSteps", lifeSteps);
}

void Shot::onStart() { origin_ = node().position(); }

void Shot::onPhysicsStep() {
    ++age_;
    // Squares are compared, which spares a root: with range 60 the shot goes once the squared
    // distance passes 3600.
    const bool away = (node().position() - origin_).lengthSquared() > range * range;
    if (away || age_ >= lifeSteps) scene().destroy(&node());
}

void Shot::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.node) return;
    // The ancestors are searched too, so a hit on a child part of the figure counts.
    ShotTarget* hit = collision.node->getComponentInAncestors<ShotTarget>();
    // The collision tells the other side's motion less this shot's, as before the impact.
    if (hit) hit->Hit(-collision.relativeVelocity);
}

// ---- ShotTarget ----------------------------------------------------------------------------

void ShotTarget::fields(engine::FieldVisitor& v) {
    v.field("rc", rc);
    v.field("tally", tally);
    v.field("push", push);
    v.field("isDown", isDown);
}

void ShotTarget::Hit(common::Vec3 direction) {
    // Later hits stop here, so one figure is pushed once and adds one to the tally.
    if (isDown != 0) return;
    isDown = 1;
    // Only the direction matters: a flight of (0, 0, 50) with push 6 gives (0, 0, 6). A zero
    // vector cannot be normalized, hence the fallback.
    const common::Vec3 along = direction.lengthSquared() > 0.0f ? direction.normalized() : common::Vec3::up();
    if (rc) rc->PushRug(along * push);
    if (tally) tally->Down();
}

// ---- TargetTally ---------------------------------------------------------------------------

void TargetTally::fields(engine::FieldVisitor& v) {
    v.field("needed", needed);
    v.field("down", down);
    v.field("pc", pc);
}

void TargetTally::onStart() {
    if (!pc) pc = findPlayerController(scene());
}

void TargetTally::Down() {
    ++down;
    // Tested for equality, so figures downed beyond needed do not clear the stage again.
    if (down == needed && pc) pc->GoalStage();
}

// ---- SteadyMover ---------------------------------------------------------------------------

void SteadyMover::fields(engine::FieldVisitor& v) { v.field("step", step); }

void SteadyMover::onPhysicsStep() { node().setPosition(node().position() + step); }

namespace {
const auto sphereReg = engine::registerComponent<FireSphere>("FireSphere");
const auto shotReg = engine::registerComponent<Shot>("Shot");
const auto targetReg = engine::registerComponent<ShotTarget>("ShotTarget");
const auto tallyReg = engine::registerComponent<TargetTally>("TargetTally");
const auto moverReg = engine::registerComponent<SteadyMover>("SteadyMover");
} // namespace

} // namespace game
