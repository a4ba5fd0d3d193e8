/*
 * Registers the light component and adds it to its scene's render system while enabled; its
 * direction comes from the node.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
const auto reg = registerComponent<Light>("Light");
} // namespace

void Light::fields(FieldVisitor& v) { v.field("shadows", shadows); }

void Light::onEnable() { scene().system<RenderSystem>().add(this); }

void Light::onDisable() {
    // The lookup may find no render system, and then there is no list to leave.
    if (auto* system = scene().findSystem<RenderSystem>()) system->remove(this);
}

common::Vec3 Light::direction() const { return node().forward().normalized(); }

common::Vec3 Light::defaultDirection() { return common::Vec3{0.3f, -0.9f, 0.45f}.normalized(); }

} // namespace engine
