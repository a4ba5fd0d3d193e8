/*
 * Adds a renderer to its scene's RenderSystem on enabling and takes it out on disabling.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

void Renderer::fields(FieldVisitor& v) { v.field("material", material); }

void Renderer::onEnable() { scene().system<RenderSystem>().add(this); }

void Renderer::onDisable() {
    // The system stops updating the flag after removal, so it is cleared here.
    visible_ = false;
    if (auto* system = scene().findSystem<RenderSystem>()) system->remove(this);
}

common::ColorRGBA Renderer::drawColor() const { return material ? material->color : common::ColorRGBA{}; }

} // namespace engine
