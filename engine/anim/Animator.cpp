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

bool isLeft(Animator::BoneName b) {
    return b == Animator::kUpperArmL || b == Animator::kLowerArmL || b == Animator::kUpperLegL ||
           b == Animator::kLowerLegL;
}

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
    for (int i = 0; i < 11; ++i) {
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

bool Animator::drivenByPhysics(Bone& bone, const Node& node) const {
    // The first live body on the node, as a lookup would find it: a body added later comes
    // after the one kept.
    RigidBody* rb = bone.body.get();
    if (!rb) {
        rb = node.getComponent<RigidBody>();
        bone.body = Ref<RigidBody>(rb);
    }
    return rb && !rb->isKinematic() && rb->isLive(); // a kinematic body, the cheaper test, first
}

void Animator::onPhysicsStep() {
    const Clip wanted = chooseClip();
    if (clip_ != wanted) {
        clip_ = wanted;
        clipTime_ = 0.0f;
        for (Bone& b : bones_)
            if (Node* n = b.node.get()) b.blendFrom = n->localRotation();
    }
    // Physics steps already follow the global time scale.
    clipTime_ += Time::kFixedStep * std::max(speed_, 0.0f);
    const float blend = smooth01(clipTime_ / kBlendSeconds);
    const float wave = clipWave();
    for (Bone& b : bones_)
        if (Node* n = b.node.get()) poseBone(b, *n, clipTurn(b.name, wave), blend);
}

void Animator::poseBone(Bone& b, Node& n, Vec3 turn, float blend) {
    // Compared bit for bit: the same angles give the same pose to the last bit.
    const bool sameTurn = b.targetKnown && std::memcmp(&turn, &b.turn, sizeof turn) == 0;
    if (b.held && sameTurn && blend >= 1.0f && n.transformVersion() == b.writtenVersion) return;
    b.held = false;
    if (drivenByPhysics(b, n)) return;
    if (!sameTurn) {
        b.turn = turn;
        const Quat offset = Quat::euler(turn);
        b.target = b.restIsIdentity && offset.keptByIdentity() ? offset : b.rest * offset;
        b.targetKnown = true;
    }
    const Quat pose = blend >= 1.0f ? b.target : Quat::nlerp(b.blendFrom, b.target, blend);
    // A bone held still (no wave in this clip) is not written again: its world pose, and
    // what the physics worked out from it, stay as they are.
    if (pose != b.written || n.transformVersion() != b.writtenVersion) {
        n.setLocalRotation(pose);
        b.written = pose;
        b.writtenVersion = n.transformVersion();
    }
    b.held = blend >= 1.0f && pose == b.written; // not for a NaN, which is written every step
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
// z out to the side, y twists. `s` is the clip's wave (clipWave) at this step.
Vec3 Animator::clipTurn(BoneName bone, float s) const {
    const float t = clipTime_;
    const float side = isLeft(bone) ? 1.0f : -1.0f;
    const bool upperLeg = bone == kUpperLegL || bone == kUpperLegR;
    const bool lowerLeg = bone == kLowerLegL || bone == kLowerLegR;
    const bool upperArm = bone == kUpperArmL || bone == kUpperArmR;
    const bool lowerArm = bone == kLowerArmL || bone == kLowerArmR;

    switch (clip_) {
    case kRun: {
        if (bone == kSpine) return {10.0f, 0.0f, 0.0f};
        if (upperLeg) return {-35.0f * s * side, 0.0f, 0.0f};
        if (lowerLeg) return {20.0f + 25.0f * (1.0f + s * side), 0.0f, 0.0f};
        if (upperArm) return {30.0f * s * side, 0.0f, 0.0f};
        if (lowerArm) return {-40.0f, 0.0f, 0.0f};
        break;
    }
    case kJump:
        if (upperLeg) return {-40.0f, 0.0f, 0.0f};
        if (lowerLeg) return {60.0f, 0.0f, 0.0f};
        if (upperArm) return {-150.0f, 0.0f, 0.0f};
        break;
    case kClimb: {
        if (upperArm) return {-160.0f + 20.0f * s * side, 0.0f, 0.0f};
        if (lowerArm) return {-20.0f, 0.0f, 0.0f};
        if (upperLeg) return {-30.0f - 25.0f * s * side, 0.0f, 0.0f};
        if (lowerLeg) return {45.0f, 0.0f, 0.0f};
        break;
    }
    case kThrow: {
        // Wind up behind the shoulder, then swing through and hold the follow-through.
        const float windUp = smooth01(t / 0.3f);
        const float swing = smooth01((t - 0.3f) / 0.25f);
        if (bone == kUpperArmR) return {-170.0f * windUp + 130.0f * swing, 0.0f, 0.0f};
        if (bone == kLowerArmR) return {-60.0f * windUp + 50.0f * swing, 0.0f, 0.0f};
        if (bone == kSpine) return {-10.0f * windUp + 25.0f * swing, 20.0f * windUp - 40.0f * swing, 0.0f};
        break;
    }
    case kIdle: {
        if (bone == kSpine) return {2.0f * s, 0.0f, 0.0f};
        if (bone == kHead) return {-2.0f * s, 0.0f, 0.0f};
        if (upperArm) return {0.0f, 0.0f, side * (4.0f + 2.0f * s)};
        break;
    }
    }
    return {}; // no turn: Quat::euler of zeros is the identity, to the bit
}

namespace {
const auto reg = registerComponent<Animator>("Animator");
}

} // namespace engine
