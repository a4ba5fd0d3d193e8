#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace game {

class EnemyRag;

// A figure that is placed a little differently every time (or left out) and is knocked
// over backwards by the first object tagged "Tranp" that reaches it.
class EnemyController final : public engine::Component {
public:
    // 0 until knocked over.
    std::int32_t isDie = 0;
    // The ragdoll switch on the same object.
    engine::Ref<EnemyRag> er;
    // The random shift along z chosen at start.
    float rando = 0.0f;
    // The random shift along x chosen at start.
    float randox = 0.0f;
    // The draw that removes one figure in five at start.
    std::int32_t rs = 0;
    // When not 0 the figure keeps its placement: no shift, no removal.
    std::int32_t ns = 0;

    static constexpr float kShiftZ = 4.5f;
    static constexpr float kShiftX = 1.5f;
    static constexpr int kRemovalDraws = 5;
    static constexpr float kKnockImpulse = 120.0f;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    void placeAtRandom();
};

} // namespace game
