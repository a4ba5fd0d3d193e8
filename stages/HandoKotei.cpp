/*
 * Lets a climber's hand grab and let go by making and destroying a fixed joint. Trigger contacts
 * keep isIn and isGoal up to date, AddHand reads them to choose between pinning and a miss, and
 * ReleaseHand undoes the pin. The joint that dropJoint will destroy is the one in fj, and a grab
 * overwrites it, so ReleaseHand has to come between two grabs.
 */
#include "stages/HandoKotei.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "stages/ClimbController.h"

namespace game {

namespace {

// The hand's greeting swing as the stage starts, and its flick as it lets go.
constexpr float kStartPunchSeconds = 0.45f;
constexpr float kReleasePunchSeconds = 0.25f;
constexpr float kReleasePunchShare = 1.05f;
constexpr int kPunchVibrato = 10;
constexpr float kPunchElasticity = 1.0f;

} // namespace

void HandoKotei::fields(engine::FieldVisitor& v) {
    v.field("target", target);
    v.field("check", check);
    v.field("rb", rb);
    v.field("lr", lr);
    v.field("ltarget", ltarget);
    v.field("fj", fj);
    v.field("isIn", isIn);
    v.field("hand", hand);
    v.field("ps", ps);
    v.field("ps2", ps2);
    v.field("iniSca", iniSca);
    v.field("isGoal", isGoal);
    v.field("cc", cc);
}

std::string HandoKotei::missingPiece() const {
    return node().getComponent<engine::RigidBody>() ? "" : "no RigidBody on this hand";
}

void HandoKotei::onStart() {
    rb = node().getComponent<engine::RigidBody>();
    if (rb) rb->setKinematic(false);
    // The joint already on the hand at start is taken up, so the first ReleaseHand has something
    // to destroy.
    fj = node().getComponent<engine::FixedJoint>();
    if (!hand) return;
    // Read before the punch begins to change it, so later grabs and releases work from the
    // unpunched scale.
    iniSca = hand->localScale();
    engine::tween::punchScale(*hand.get(), hand->localScale(), kStartPunchSeconds, kPunchVibrato, kPunchElasticity);
}

void HandoKotei::onTriggerStay(engine::Collider& other) {
    const std::string& tag = other.node().tag();
    if (tag == kHoldTag) {
        isIn = 1;
    } else if (tag == kGoalTag) {
        isIn = 1;
        isGoal = 1;
    }
}

void HandoKotei::onTriggerExit(engine::Collider& other) {
    const std::string& tag = other.node().tag();
    if (tag == kHoldTag) {
        // Cleared even if the hand still overlaps another hold; that one's next stay contact sets
        // it to 1 again.
        isIn = 0;
    } else if (tag == kGoalTag) {
        isIn = 0;
        isGoal = 0;
    }
}

std::int32_t HandoKotei::AddHand() {
    if (isIn != 1) {
        // After a release the joint is already gone and this does nothing.
        dropJoint();
        play(ps2);
        return 0;
    }
    // Undoes whatever scale a punch has left so far.
    if (hand) hand->setLocalScale(iniSca);
    pinWhereItIs();
    play(ps);
    if (isGoal == 1 && cc) cc->Goal();
    return 1;
}

void HandoKotei::ReleaseHand() {
    // Built on iniSca rather than the current scale, so repeated releases do not add up: 1 gives
    // 1.05 each time.
    if (hand) engine::tween::punchScale(*hand.get(), iniSca * kReleasePunchShare, kReleasePunchSeconds, kPunchVibrato,
                                        kPunchElasticity);
    dropJoint();
}

// A joint to no other body holds the hand at the place it has when the joint is made.
void HandoKotei::pinWhereItIs() { fj = node().addComponent<engine::FixedJoint>(); }

void HandoKotei::dropJoint() {
    if (engine::FixedJoint* joint = fj.get()) scene().destroy(joint);
}

void HandoKotei::play(const engine::Ref<engine::ParticleSystem>& effect) {
    if (effect) effect->play();
}

namespace {
const auto reg = engine::registerComponent<HandoKotei>("HandoKotei");
}

} // namespace game
