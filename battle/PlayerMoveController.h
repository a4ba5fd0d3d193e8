#pragma once

#include "battle/PathMover.h"

namespace game {

class ChaserController;

// The player's thrower in a path battle: a tap throws the axe in its hand; its phase
// controller sends it from point to point, and its follower is told when it travels.
class PlayerMoveController final : public PathMover {
public:
    // The follower of this thrower, told when it travels.
    engine::Ref<ChaserController> cc;

    static constexpr common::Vec3 kUpImpulse{0.0f, 5.5f, 0.0f};
    static constexpr common::Vec3 kForwardImpulse{0.0f, 0.0f, 3.5f};

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;

private:
    void followerMoving(std::int32_t moving) override;
};

} // namespace game
