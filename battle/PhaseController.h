#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace game {

class EnemyMoveController;
class PlayerMoveController;

// One side of a path battle, played point by point. Each first hit on one of the side's
// targets advances it: its mover travels to the next point; the player's side clears the
// stage once it has been advanced once for each of its points.
class PhaseController final : public engine::Component {
public:
    // The side's path points in travel order; element 0 is the start, never travelled to.
    std::vector<engine::Ref<engine::Node>> tranps;
    // Advances so far; after an advance that moved the mover, the index of its point.
    std::int32_t phase = 0;
    // Not read by the game.
    std::int32_t isMove = 0;
    // 0 = the player's side, 1 = the opponent's side.
    std::int32_t isAite = 0;
    // The point chosen last.
    engine::Ref<engine::Node> target;
    // The player's mover (player's side only).
    engine::Ref<PlayerMoveController> pmc;
    // The opponent's mover (opponent's side only).
    engine::Ref<EnemyMoveController> emc;
    // Advances of the player's side.
    std::int32_t count = 0;
    // Clear counter: 0 while fighting, 1 at the clear, then +1 per physics step.
    std::int32_t isGoal = 0;
    // The completion panel (player's side only).
    engine::Ref<engine::Node> comp;

    static constexpr std::int32_t kReloadAt = 120;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onPhysicsStep() override;

    // Advances this side by one phase; called by a target figure at its first hit.
    void ToNext();

private:
    void advanceOpponent();
    void advancePlayer();
    void clearStage();
    // Element i of tranps, or null when out of range or gone.
    engine::Node* pointAt(std::int32_t i) const;
};

} // namespace game
