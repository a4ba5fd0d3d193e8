#pragma once

#include "common/Vec3.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {

class Node;
namespace detail { struct RopeRecord; class World; }

// A simulated rope hanging from `anchor` (a node; the rope's first point follows its world
// position every step) with `ball` tied to its other end at the ball's centre. The rope
// starts straight from the anchor to the ball; `length` is its rest length, so a ball that
// starts further away is pulled in and a closer one hangs on a slack rope. Without an anchor
// the rope hangs from the rope's own node, and follows it; without a ball it starts hanging straight down
// and its end is free. The ball is never further from the anchor than `length` (Bullet's
// links alone stretch under a heavy ball). The rope collides with static and kinematic
// colliders only.
class Rope final : public Component {
public:
    ~Rope() override;

    Ref<Node> anchor;
    Ref<RigidBody> ball;
    // Rest length in world units (> 0).
    float length = 5.0f;
    // Number of links, 1..256.
    std::int32_t segments = 16;
    // 0..1: 1 = barely stretches, small values stretch like rubber.
    float stiffness = 0.9f;
    // Total mass of the rope in kilograms (> 0).
    float ropeMass = 0.5f;

    // The rope's current points, anchor end first: segments + 1 points once simulated,
    // empty before.
    const std::vector<common::Vec3>& points() const { return points_; }

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::World;
    std::vector<common::Vec3> points_;
    detail::RopeRecord* record_ = nullptr;
};

} // namespace engine
