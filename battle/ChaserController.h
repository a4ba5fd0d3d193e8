#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace game {

// Follows a target at the distance it started at: along x and z always, along y only while
// the target travels, so that it does not copy the target's bobbing while it stands.
class ChaserController final : public engine::Component {
public:
    // Not read by the game.
    std::int32_t isCheck = 0;
    // The object followed.
    engine::Ref<engine::Node> target;
    // This object's world position minus the target's, taken at start.
    common::Vec3 offset;
    // 1 while the target travels; written by the player's mover.
    std::int32_t isMove = 0;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onFrame() override;
};

} // namespace game
