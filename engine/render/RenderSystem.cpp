#include "engine/render/RenderSystem.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Frustum.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

void RenderSystem::add(Renderer* r) {
    renderers_.push_back(r);
    if (r->movesByItself()) moving_.push_back(r);
    renderersChanged_ = true;
}

void RenderSystem::remove(Renderer* r) {
    renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), r), renderers_.end());
    moving_.erase(std::remove(moving_.begin(), moving_.end(), r), moving_.end());
    renderersChanged_ = true;
}

void RenderSystem::add(Light* l) { lights_.push_back(l); }

void RenderSystem::remove(Light* l) { lights_.erase(std::remove(lights_.begin(), lights_.end(), l), lights_.end()); }

namespace {
// Whether any component of the renderer's node would hear of it coming into view.
bool watched(const Renderer& r) {
    const auto& components = r.node().components();
    return std::any_of(components.begin(), components.end(),
                       [](const auto& c) { return c->hearsBecameVisible() && !c->isDestroyed(); });
}
} // namespace

void RenderSystem::afterFrame(float dt) {
    for (Renderer* r : moving_) r->advance(dt);
    updateVisibility();
}

void RenderSystem::refreshWatched() {
    if (!renderersChanged_ && listenersSeen_ == scene_.sightListenersVersion()) return;
    renderersChanged_ = false;
    listenersSeen_ = scene_.sightListenersVersion();
    watched_.clear();
    for (Renderer* r : renderers_) {
        if (watched(*r))
            watched_.push_back(r);
        else
            r->visible_ = false;
    }
}

void RenderSystem::updateVisibility() {
    refreshWatched();
    becameVisible_.clear();
    const Camera* cam = nullptr;
    Frustum frustum;
    bool looked = false;
    for (Renderer* r : watched_) {
        // The camera is looked for only when someone asks: most scenes ask for one renderer.
        if (!looked) {
            looked = true;
            cam = Camera::main(scene_);
            if (cam) frustum = Frustum::of(*cam);
        }
        Bounds bounds;
        const bool seen = cam && r->worldBounds(bounds) && frustum.intersects(bounds);
        if (seen && !r->visible_) becameVisible_.push_back(r);
        r->visible_ = seen;
    }
    // Hooks may switch renderers off or destroy nodes; the list of who to tell is fixed first.
    for (Renderer* r : becameVisible_) {
        Ref<Node> node(&r->node());
        if (!node) continue;
        for (const auto& c : node->getComponents<Component>())
            if (c->receivesHooks() && node) c->onBecameVisible();
    }
}

} // namespace engine
