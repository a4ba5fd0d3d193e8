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

class DesBanana;

// The ragdoll switch of a figure that may also be breakable: like Ragcontroller, but
// while the figure is whole its breakable pieces stay kinematic, riding on it, when the
// ragdoll comes on.
class EnemyRag final : public engine::Component {
public:
    // Every rigid body on this object and its active descendants, in hierarchy order.
    std::vector<engine::Ref<engine::RigidBody>> ragdollRigidbodies;
    // The animator on the same object.
    engine::Ref<engine::Animator> animCon;
    // The breakable figure on the same object, or empty.
    engine::Ref<DesBanana> des;
    // Lock: while not 0, SetRagdoll changes nothing.
    std::int32_t check = 0;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;

    // True switches the ragdoll on (bodies dynamic, animator off), false back to animated.
    void SetRagdoll(bool isEnabled);
    // Switches the ragdoll on and gives every body the whole impulse `dir` (world axes).
    void PushRug(common::Vec3 dir);

private:
    void keepPiecesRiding(engine::RigidBody& body);
};

} // namespace game
