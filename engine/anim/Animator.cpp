#include "engine/anim/Animator.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

using common::Quat;

namespace {

constexpr const char* kBoneNames[] = {"Hips",       "Spine",      "Head",       "UpperArm_L", "LowerArm_L", "UpperArm_R",
                                      "LowerArm_R", "UpperLeg_L", "LowerLeg_L", "UpperLeg_R", "LowerLeg_R"};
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

bool drivenByPhysics(const Node& bone) {
    const RigidBody* rb = bone.getComponent<RigidBody>();
    return rb && rb->isLive() && !rb->isKinematic();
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

void Animator::setBool(const std::string& name, bool value) { params_[name] = value; }

bool Animator::getBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

void Animator::onEnable() {
    if (!bonesFound_) findBones();
    if (startParamsSet_) return;
    startParamsSet_ = true;
    for (const std::string& name : trueAtStart) setBool(name, true);
}

void Animator::findBones() {
    bonesFound_ = true;
    for (const char* name : kBoneNames) {
        Node* n = findBelow(node(), name);
        if (!n) continue;
        bones_.push_back({name, Ref<Node>(n), n->localRotation(), n->localRotation()});
    }
}

const char* Animator::chooseClip() const {
    if (getBool("isThrow")) return "throw";
    if (getBool("isClimb")) return "climb";
    if (getBool("isJump")) return "jump";
    if (getBool("isRun")) return "run";
    return "idle";
}

void Animator::onPhysicsStep() {
    const char* wanted = chooseClip();
    if (clip_ != wanted) {
        clip_ = wanted;
        clipTime_ = 0.0f;
        for (Bone& b : bones_)
            if (Node* n = b.node.get()) b.blendFrom = n->localRotation();
    }
    // Physics steps already follow the global time scale.
    clipTime_ += Time::kFixedStep * std::max(speed_, 0.0f);
    const float blend = smooth01(clipTime_ / kBlendSeconds);
    for (Bone& b : bones_) {
        Node* n = b.node.get();
        if (!n || drivenByPhysics(*n)) continue;
        const Quat target = b.rest * clipOffset(b.name);
        n->setLocalRotation(blend >= 1.0f ? target : Quat::nlerp(b.blendFrom, target, blend));
    }
}

// Each clip turns bones about their local axes (degrees): x swings a limb forward and back,
// z out to the side, y twists.
Quat Animator::clipOffset(const std::string& bone) const {
    const float t = clipTime_;
    auto is = [&](const char* name) { return bone == name; };
    const bool left = bone.size() > 2 && bone.compare(bone.size() - 2, 2, "_L") == 0;
    const float side = left ? 1.0f : -1.0f;

    if (clip_ == "run") {
        const float s = std::sin(kTwoPi * 1.5f * t);
        if (is("Spine")) return Quat::euler(10.0f, 0.0f, 0.0f);
        if (is("UpperLeg_L") || is("UpperLeg_R")) return Quat::euler(-35.0f * s * side, 0.0f, 0.0f);
        if (is("LowerLeg_L") || is("LowerLeg_R")) return Quat::euler(20.0f + 25.0f * (1.0f + s * side), 0.0f, 0.0f);
        if (is("UpperArm_L") || is("UpperArm_R")) return Quat::euler(30.0f * s * side, 0.0f, 0.0f);
        if (is("LowerArm_L") || is("LowerArm_R")) return Quat::euler(-40.0f, 0.0f, 0.0f);
    } else if (clip_ == "jump") {
        if (is("UpperLeg_L") || is("UpperLeg_R")) return Quat::euler(-40.0f, 0.0f, 0.0f);
        if (is("LowerLeg_L") || is("LowerLeg_R")) return Quat::euler(60.0f, 0.0f, 0.0f);
        if (is("UpperArm_L") || is("UpperArm_R")) return Quat::euler(-150.0f, 0.0f, 0.0f);
    } else if (clip_ == "climb") {
        const float s = std::sin(kTwoPi * 1.0f * t);
        if (is("UpperArm_L") || is("UpperArm_R")) return Quat::euler(-160.0f + 20.0f * s * side, 0.0f, 0.0f);
        if (is("LowerArm_L") || is("LowerArm_R")) return Quat::euler(-20.0f, 0.0f, 0.0f);
        if (is("UpperLeg_L") || is("UpperLeg_R")) return Quat::euler(-30.0f - 25.0f * s * side, 0.0f, 0.0f);
        if (is("LowerLeg_L") || is("LowerLeg_R")) return Quat::euler(45.0f, 0.0f, 0.0f);
    } else if (clip_ == "throw") {
        // Wind up behind the shoulder, then swing through and hold the follow-through.
        const float windUp = smooth01(t / 0.3f);
        const float swing = smooth01((t - 0.3f) / 0.25f);
        if (is("UpperArm_R")) return Quat::euler(-170.0f * windUp + 130.0f * swing, 0.0f, 0.0f);
        if (is("LowerArm_R")) return Quat::euler(-60.0f * windUp + 50.0f * swing, 0.0f, 0.0f);
        if (is("Spine")) return Quat::euler(-10.0f * windUp + 25.0f * swing, 20.0f * windUp - 40.0f * swing, 0.0f);
    } else {
        const float s = std::sin(kTwoPi * 0.4f * t);
        if (is("Spine")) return Quat::euler(2.0f * s, 0.0f, 0.0f);
        if (is("Head")) return Quat::euler(-2.0f * s, 0.0f, 0.0f);
        if (is("UpperArm_L") || is("UpperArm_R")) return Quat::euler(0.0f, 0.0f, side * (4.0f + 2.0f * s));
    }
    return Quat::identity();
}

namespace {
const auto reg = registerComponent<Animator>("Animator");
}

} // namespace engine
