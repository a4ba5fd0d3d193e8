#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace game {

class EnemyMove;

// A body part of a character: every body gets one when its Ragcontroller starts. An axe
// that strikes it bleeds, shows a score on the player's targets, sticks in it and passes
// the blow on to the figure's hit handling.
class PartsController final : public engine::Component {
public:
    // The hit handling of the figure this body belongs to; empty on figures without one.
    engine::Ref<EnemyMove> em;
    // 0 = a target of the player's side (hits score a pop-up), 1 = of the opponent's side.
    std::int32_t isAite = 0;

    static constexpr const char* kBloodResource = "Blood";
    static constexpr const char* kScoreResource = "PointText";
    static constexpr const char* kScoreCanvas = "PointCanvas";
    // Every pop-up starts at the same place of the canvas, wherever the strike was.
    static constexpr float kScoreX = 655.0f;
    static constexpr float kScoreY = 300.0f;
    static constexpr float kBlowStrength = 10.0f;

    void fields(engine::FieldVisitor& v) override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void splashBlood(common::Vec3 strike);
    void showScore();
    void pin(engine::Node& axe);
    void passBlow(common::Vec3 strike);
};

} // namespace game
