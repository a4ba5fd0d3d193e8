#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Keeps its object at the offset from a target that it started at, in all three axes.
class NamePosition final : public engine::Component {
public:
    // The object followed.
    engine::Ref<engine::Node> target;
    // This object's world position minus the target's, taken at start.
    common::Vec3 offset;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;
    void onFrame() override;
};

} // namespace game
