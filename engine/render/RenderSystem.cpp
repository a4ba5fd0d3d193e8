#include "engine/render/RenderSystem.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

void RenderSystem::add(Renderer* r) { renderers_.push_back(r); }

void RenderSystem::remove(Renderer* r) { renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), r), renderers_.end()); }

void RenderSystem::add(Light* l) { lights_.push_back(l); }

void RenderSystem::remove(Light* l) { lights_.erase(std::remove(lights_.begin(), lights_.end(), l), lights_.end()); }

void RenderSystem::afterFrame(float dt) {
    for (Renderer* r : renderers_) {
        if (auto* trail = dynamic_cast<TrailRenderer*>(r)) trail->advance(dt);
        else if (auto* particles = dynamic_cast<ParticleSystem*>(r)) particles->advance(dt);
    }
    updateVisibility();
}

void RenderSystem::updateVisibility() {
    const Camera* cam = Camera::main(scene_);
    const Frustum frustum = cam ? Frustum::of(*cam) : Frustum{};
    std::vector<Renderer*> becameVisible;
    for (Renderer* r : renderers_) {
        Bounds bounds;
        const bool seen = cam && r->worldBounds(bounds) && frustum.intersects(bounds);
        if (seen && !r->visible_) becameVisible.push_back(r);
        r->visible_ = seen;
    }
    // Hooks may switch renderers off or destroy nodes; the list of who to tell is fixed first.
    for (Renderer* r : becameVisible) {
        Ref<Node> node(&r->node());
        if (!node) continue;
        for (const auto& c : node->getComponents<Component>())
            if (c->receivesHooks() && node) c->onBecameVisible();
    }
}

} // namespace engine
