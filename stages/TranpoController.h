#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>

namespace game {

class JumperController;

// On every trampoline (tagged "Tranp", with a solid collider): a landing of the figure throws
// it up along the trampoline's own up direction and gives the trampoline a springy punch,
// whose scale is eased back to the start value 99 steps later.
class TranpoController final : public engine::Component {
public:
    engine::Ref<JumperController> jc;   // the figure's controller, found at start
    common::Vec3 scale;                 // the trampoline's local scale at start
    std::int32_t count = 0;             // 0 before the first bounce, 1 at a bounce, +1 a step

    // The punch of a bounce, and the ease back to `scale` when the count reaches kSettleAt.
    static constexpr common::Vec3 kPunch{1.0f, 1.0f, 1.0f};
    static constexpr float kPunchSeconds = 0.25f;
    static constexpr int kPunchVibrato = 10;
    static constexpr float kPunchElasticity = 1.0f;
    static constexpr std::int32_t kSettleAt = 100;
    static constexpr float kSettleSeconds = 0.25f;

    void fields(engine::FieldVisitor& v) override;
    std::string missingPiece() const override;
    void onStart() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
