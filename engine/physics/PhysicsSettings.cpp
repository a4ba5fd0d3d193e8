/*
 * Applies the scene's gravity and ignored layer pairs to its physics world when the component is
 * enabled.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"

#include <cmath>

namespace engine {

void PhysicsSettings::fields(FieldVisitor& v) {
    v.field("gravity", gravity, {-1000, 1000});
    v.field("ignoredLayerPairs", ignoredLayerPairs);
}

void PhysicsSettings::onEnable() {
    physics::setGravity(scene(), gravity);
    // Layers arrive as floats and are rounded to the nearest integer, so (3, 7.9) means layers 3
    // and 8. Pairs are only switched off here, never back on.
    for (const common::Vec2& pair : ignoredLayerPairs)
        physics::setLayerCollision(scene(), static_cast<int>(std::lround(pair.x)), static_cast<int>(std::lround(pair.y)),
                                   false);
}

namespace {
const auto reg = registerComponent<PhysicsSettings>("PhysicsSettings");
}

} // namespace engine
