#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

void Renderer::fields(FieldVisitor& v) { v.field("material", material); }

void Renderer::onEnable() { scene().system<RenderSystem>().add(this); }

void Renderer::onDisable() {
    visible_ = false;
    if (auto* system = scene().findSystem<RenderSystem>()) system->remove(this);
}

bool Renderer::boundsAround(const std::vector<common::Vec3>& points, float pad, Bounds& out) {
    if (points.empty()) return false;
    out = {points.front(), points.front()};
    for (const auto& p : points) out.encapsulate(p);
    out.min -= {pad, pad, pad};
    out.max += {pad, pad, pad};
    return true;
}

common::ColorRGBA Renderer::drawColor() const { return material ? material->color : common::ColorRGBA{}; }

} // namespace engine
