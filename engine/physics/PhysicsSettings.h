#pragma once

#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {

// Scene-wide physics settings, applied to the scene's physics world when the component
// becomes live: gravity and the pairs of layers that ignore each other (each pair as
// (layerA, layerB)). Disabling the component keeps what it applied.
class PhysicsSettings final : public Component {
public:
    common::Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<common::Vec2> ignoredLayerPairs;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
};

} // namespace engine
