#pragma once

#include "battle/PathMover.h"

namespace game {

// The computer's thrower in a path battle: it asks for a throw on a random countdown and
// throws with a random strength; otherwise it moves and reloads as the player's thrower.
class EnemyMoveController final : public PathMover {
public:
    // Physics steps left until the next throw is asked for; counted only while armed.
    std::int32_t bufferx = 0;
    // Not read by the game.
    std::int32_t randx = 0;

    // The countdown is drawn from [kMinCountdown, kMaxCountdown).
    static constexpr int kMinCountdown = 10;
    static constexpr int kMaxCountdown = 105;
    static constexpr float kUpImpulse = 6.5f;
    static constexpr float kForwardImpulse = 3.5f;
    static constexpr float kMinUpFactor = 0.5f;
    static constexpr float kMaxUpFactor = 2.5f;
    static constexpr float kMinForwardFactor = 0.5f;
    static constexpr float kMaxForwardFactor = 1.0f;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;

private:
    void drawCountdown();
    void countDownToThrow();
    void pushAxeAtRandom();
};

} // namespace game
