#pragma once

#include "common/Quat.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;
class RigidBody;

// Poses a humanoid's bone nodes (local rotations) with procedural clips chosen by boolean
// parameters, on the character's root node. The clips, by priority: "throw" while "isThrow",
// "climb" while "isClimb", "jump" while "isJump", "run" while "isRun", else "idle".
// Bones are found by name below the node ("Hips", "Spine", "Head", "UpperArm_L",
// "LowerArm_L", "UpperArm_R", "LowerArm_R", "UpperLeg_L", "LowerLeg_L", "UpperLeg_R",
// "LowerLeg_R"; missing bones are skipped). A bone whose rigid body is dynamic is left to
// the physics; the others are posed every physics step. A disabled animator leaves the
// bones where they are.
class Animator final : public Component {
public:
    // Playback rate: 1 = normal, 0 = frozen, negative values count as 0.
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s > 0.0f ? s : 0.0f; }

    // Parameters are created on first set; an unknown one reads false.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;

    // Parameters that are true from the start, as a scene file sets them (a runner that
    // runs from its first step); set when the animator first goes live.
    std::vector<std::string> trueAtStart;

    // The clip that posed the bones last ("idle", "run", "jump", "climb", "throw").
    const std::string& currentClip() const;
    // Seconds of playback since the current clip started (scaled by speed).
    float clipTime() const { return clipTime_; }

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onPhysicsStep() override;

    // The clips, and the bones, by number; clipNames and the bone names in the .cpp follow them.
    enum Clip { kIdle, kRun, kJump, kClimb, kThrow };
    enum BoneName { kHips, kSpine, kHead, kUpperArmL, kLowerArmL, kUpperArmR, kLowerArmR, kUpperLegL,
                    kLowerLegL, kUpperLegR, kLowerLegR, kBoneCount };

private:
    struct Bone {
        BoneName name = kHips;
        Ref<Node> node;
        Ref<RigidBody> body;    // the bone's body when it had one; looked for again while absent
        common::Quat rest;      // local rotation when the animator first found the bone
        bool restIsIdentity = false; // to the bit, as a bone's rest mostly is
        common::Quat blendFrom; // pose when the current clip started
        // The clip's turn last worked out (degrees) and the pose it gives, rest turned by it:
        // a turn of the same angles, as most bones hold most of the time, needs neither again.
        common::Vec3 turn;
        common::Quat target;
        bool targetKnown = false;
        // The pose last written and the node's transform version right after: the same pose
        // again on an untouched node needs no write.
        common::Quat written;
        std::uint32_t writtenVersion = ~std::uint32_t{0};
        // The node held the target, fully blended, after the last step: the same turn again on
        // an untouched node needs nothing, whoever drives the bone now.
        bool held = false;
    };
    void findBones();
    Clip chooseClip() const;
    float clipWave() const;
    // Every bone's turn in the current clip at this step, by BoneName.
    using Turns = std::array<common::Vec3, kBoneCount>;
    void clipTurns(float wave, Turns& turns) const;
    inline void poseBone(Bone& bone, Node& node, common::Vec3 turn, float blend);
    static bool drivenByPhysics(Bone& bone, const Node& node);
    static RigidBody* findBody(Bone& bone, const Node& node);

    float speed_ = 1.0f;
    // The parameters that choose the clip ("isRun", "isJump", "isClimb", "isThrow") are
    // read every step and kept apart; any other name goes into the map.
    std::array<bool, 4> clipParams_{};
    std::unordered_map<std::string, bool> params_;
    std::vector<Bone> bones_;
    bool bonesFound_ = false;
    bool startParamsSet_ = false;
    Clip clip_ = kIdle;
    float clipTime_ = 0.0f;
    // The current clip's turns at the last step, zeros for the bones it leaves out.
    Turns turns_{};
};

} // namespace engine
