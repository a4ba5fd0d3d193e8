#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Animator;
class RigidBody;
} // namespace engine

namespace game {

class EnemyMove;

// The switch of a character between animated (bodies kinematic, driven by the animator) and
// ragdoll (animator off, bodies left to physics), and the push that knocks it over.
class Ragcontroller final : public engine::Component {
public:
    // Every rigid body of the character, on its own node and its active descendants, in
    // hierarchy order; gathered by the start hook.
    std::vector<engine::Ref<engine::RigidBody>> ragdollRigidbodies;
    // The animator on the character's own node; looked up by the start hook.
    engine::Ref<engine::Animator> animCon;
    // Lock: while not 0, SetRagdoll changes nothing.
    std::int32_t check = 0;
    // The figure's hit handling on the same node, if any; looked up by the start hook.
    engine::Ref<EnemyMove> em;
    // Side flag: 0 the player's side, 1 the opponent's.
    std::int32_t isAite = 0;

    // true: animator off, bodies dynamic; false: bodies kinematic, animator on.
    void SetRagdoll(bool isEnabled);
    // Switches the ragdoll on and adds `dir` (a world impulse) to every body, whole.
    void PushRug(common::Vec3 dir);

    void onStart() override;
    void fields(engine::FieldVisitor& v) override;

private:
    // Every body becomes a body part that reports axe strikes to `em`.
    void linkBodyParts();
};

} // namespace game
