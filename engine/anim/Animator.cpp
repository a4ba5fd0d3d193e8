#include "engine/anim/Animator.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

using common::Quat;
using common::Vec3;

namespace {

// In the order of Animator::BoneName.
constexpr const char* kBoneNames[] = {"Hips",       "Spine",      "Head",       "UpperArm_L", "LowerArm_L", "UpperArm_R",
                                      "LowerArm_R", "UpperLeg_L", "LowerLeg_L", "UpperLeg_R", "LowerLeg_R"};
// In the order of Animator::Clip.
const std::string kClipNames[] = {"idle", "run", "jump", "climb", "throw"};
// The parameters that choose a clip, in the order of Animator::clipParams_.
constexpr const char* kClipParams[] = {"isRun", "isJump", "isClimb", "isThrow"};
// A new clip takes over from the pose it finds within this long.
constexpr float kBlendSeconds = 0.15f;
constexpr float kTwoPi = 6.28318531f;

Node* findBelow(Node& root, const std::string& name) {
    Node* found = nullptr;
    root.walk(true, [&](const Node& n) {
        if (&n != &root && n.name() == name) found = const_cast<Node*>(&n);
        return found == nullptr;
    });
    return found;
}

int clipParamOf(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kClipParams[i]) return i;
    return -1;
}

// A side's limbs; the clips swing the left ones with the wave and the right ones against it.
struct Limbs {
    Animator::BoneName upperLeg, lowerLeg, upperArm, lowerArm;
    float side;
};
constexpr Limbs kLimbs[] = {
    {Animator::kUpperLegL, Animator::kLowerLegL, Animator::kUpperArmL, Animator::kLowerArmL, 1.0f},
    {Animator::kUpperLegR, Animator::kLowerLegR, Animator::kUpperArmR, Animator::kLowerArmR, -1.0f}};

bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

float smooth01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

} // namespace

void Animator::fields(FieldVisitor& v) {
    v.field("speed", speed_);
    v.field("trueAtStart", trueAtStart);
}

void Animator::setBool(const std::string& name, bool value) {
    if (const int i = clipParamOf(name); i >= 0) clipParams_[static_cast<std::size_t>(i)] = value;
    else params_[name] = value;
}

bool Animator::getBool(const std::string& name) const {
    if (const int i = clipParamOf(name); i >= 0) return clipParams_[static_cast<std::size_t>(i)];
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

const std::string& Animator::currentClip() const { return kClipNames[clip_]; }

void Animator::onEnable() {
    if (!bonesFound_) findBones();
    if (startParamsSet_) return;
    startParamsSet_ = true;
    for (const std::string& name : trueAtStart) setBool(name, true);
}

void Animator::findBones() {
    bonesFound_ = true;
    for (int i = 0; i < kBoneCount; ++i) {
        Node* n = findBelow(node(), kBoneNames[i]);
        if (!n) continue;
        Bone bone;
        bone.name = static_cast<BoneName>(i);
        bone.node = Ref<Node>(n);
        bone.rest = bone.blendFrom = n->localRotation();
        const Quat identity = Quat::identity();
        bone.restIsIdentity = std::memcmp(&bone.rest, &identity, sizeof identity) == 0;
        bones_.push_back(bone);
    }
}

Animator::Clip Animator::chooseClip() const {
    if (clipParams_[3]) return kThrow;
    if (clipParams_[2]) return kClimb;
    if (clipParams_[1]) return kJump;
    if (clipParams_[0]) return kRun;
    return kIdle;
}

RigidBody* Animator::findBody(Bone& bone, const Node& node) {
    // The first live body on the node, as a lookup would find it: a body added later comes
    // after the one kept.
    RigidBody* rb = node.getComponent<RigidBody>();
    bone.body = Ref<RigidBody>(rb);
    return rb;
}

// Asked of every bone that may be posed, every step: the lookup apart.
inline bool Animator::drivenByPhysics(Bone& bone, const Node& node) {
    RigidBody* rb = bone.body.get();
    if (!rb) rb = findBody(bone, node);
    return rb && !rb->isKinematic() && rb->isLive(); // a kinematic body, the cheaper test, first
}

void Animator::onPhysicsStep() {
    const Clip wanted = chooseClip();
    if (clip_ != wanted) {
        clip_ = wanted;
        clipTime_ = 0.0f;
        turns_.fill({});
        for (Bone& b : bones_)
            if (Node* n = b.node.get()) b.blendFrom = n->localRotation();
    }
    // Physics steps already follow the global time scale.
    clipTime_ += Time::kFixedStep * std::max(speed_, 0.0f);
    // Once the blend time is over, the blend is 1 to the bit (the quotient is 1 or more), as it
    // is for most of a clip: no division for it.
    const float blend = clipTime_ >= kBlendSeconds ? 1.0f : smooth01(clipTime_ / kBlendSeconds);
    const bool blended = blend >= 1.0f;
    clipTurns(clipWave(), turns_);
    // Children before their parents (bones_ is in BoneName order, parents first): a bone
    // written under a parent already written would find its world pose stale and tell the
    // physics of its own write again.
    for (auto it = bones_.rbegin(); it != bones_.rend(); ++it) {
        Bone& b = *it;
        Node* n = b.node.get();
        if (!n) continue;
        const Vec3 turn = turns_[b.name];
        // Most bones, most steps: the pose held with the same turn again on an untouched
        // node, whoever drives the bone now.
        if (b.held && blended && sameBits(turn, b.turn) && n->transformVersion() == b.writtenVersion) continue;
        poseBone(b, *n, turn, blend);
    }
}

// Inline into the step's loop: it runs for every bone that moves, every step.
inline void Animator::poseBone(Bone& b, Node& n, Vec3 turn, float blend) {
    b.held = false;
    if (drivenByPhysics(b, n)) return;
    // Compared bit for bit: the same angles give the same pose to the last bit.
    if (!b.targetKnown || !sameBits(turn, b.turn)) {
        b.turn = turn;
        Quat offset;
        const bool oneAxis = Quat::eulerAboutOneAxis(turn, offset);
        if (!oneAxis) offset = Quat::euler(turn);
        b.target = b.restIsIdentity && (oneAxis || offset.keptByIdentity()) ? offset : b.rest * offset;
        b.targetKnown = true;
    }
    const bool blended = blend >= 1.0f;
    const Quat pose = blended ? b.target : Quat::nlerp(b.blendFrom, b.target, blend);
    // A bone held still (no wave in this clip) is not written again: its world pose, and
    // what the physics worked out from it, stay as they are.
    if (pose == b.written && n.transformVersion() == b.writtenVersion) {
        b.held = blended;
        return;
    }
    n.setLocalRotation(pose);
    b.written = pose;
    b.writtenVersion = n.transformVersion();
    b.held = blended && pose == b.written; // not for a NaN, which is written every step
}

float Animator::clipWave() const {
    switch (clip_) {
    case kRun:
        return std::sin(kTwoPi * 1.5f * clipTime_);
    case kClimb:
        return std::sin(kTwoPi * 1.0f * clipTime_);
    case kIdle:
        return std::sin(kTwoPi * 0.4f * clipTime_);
    default:
        return 0.0f;
    }
}

// Each clip turns bones about their local axes (degrees): x swings a limb forward and back,
// z out to the side, y twists. `s` is the clip's wave (clipWave) at this step. A clip turns
// the same bones every step, so a bone it leaves out keeps the zero turn it got when the clip
// began (Quat::euler of zeros is the identity, to the bit).
void Animator::clipTurns(float s, Turns& turn) const {
    switch (clip_) {
    case kRun:
        turn[kSpine] = {10.0f, 0.0f, 0.0f};
        for (const Limbs& l : kLimbs) {
            turn[l.upperLeg] = {-35.0f * s * l.side, 0.0f, 0.0f};
            turn[l.lowerLeg] = {20.0f + 25.0f * (1.0f + s * l.side), 0.0f, 0.0f};
            turn[l.upperArm] = {30.0f * s * l.side, 0.0f, 0.0f};
            turn[l.lowerArm] = {-40.0f, 0.0f, 0.0f};
        }
        break;
    case kJump:
        for (const Limbs& l : kLimbs) {
            turn[l.upperLeg] = {-40.0f, 0.0f, 0.0f};
            turn[l.lowerLeg] = {60.0f, 0.0f, 0.0f};
            turn[l.upperArm] = {-150.0f, 0.0f, 0.0f};
        }
        break;
    case kClimb:
        for (const Limbs& l : kLimbs) {
            turn[l.upperArm] = {-160.0f + 20.0f * s * l.side, 0.0f, 0.0f};
            turn[l.lowerArm] = {-20.0f, 0.0f, 0.0f};
            turn[l.upperLeg] = {-30.0f - 25.0f * s * l.side, 0.0f, 0.0f};
            turn[l.lowerLeg] = {45.0f, 0.0f, 0.0f};
        }
        break;
    case kThrow: {
        // Wind up behind the shoulder, then swing through and hold the follow-through.
        const float t = clipTime_;
        const float windUp = smooth01(t / 0.3f);
        const float swing = smooth01((t - 0.3f) / 0.25f);
        turn[kUpperArmR] = {-170.0f * windUp + 130.0f * swing, 0.0f, 0.0f};
        turn[kLowerArmR] = {-60.0f * windUp + 50.0f * swing, 0.0f, 0.0f};
        turn[kSpine] = {-10.0f * windUp + 25.0f * swing, 20.0f * windUp - 40.0f * swing, 0.0f};
        break;
    }
    case kIdle:
        turn[kSpine] = {2.0f * s, 0.0f, 0.0f};
        turn[kHead] = {-2.0f * s, 0.0f, 0.0f};
        for (const Limbs& l : kLimbs) turn[l.upperArm] = {0.0f, 0.0f, l.side * (4.0f + 2.0f * s)};
        break;
    }
}

namespace {
const auto reg = registerComponent<Animator>("Animator");
}

} // namespace engine
