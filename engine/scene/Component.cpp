/*
 * Keeps each component's live state in step with its own flag, its node and its scene, calling a
 * hook only when that state changes.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <cassert>

namespace engine {

Component::~Component() = default;

Scene& Component::scene() const { return node_->scene(); }

Runtime& Component::runtime() const {
    Runtime* rt = node_->scene().runtime();
    assert(rt && "runtime() called on a component of a scene that is not running");
    return *rt;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    updateLiveState();
}

const char* Component::typeName() const {
    // typeid of *this gives the derived type, not Component.
    return ComponentRegistry::instance().nameOf(typeid(*this));
}

void Component::updateLiveState() {
    Scene& s = node_->scene();
    const bool shouldBeLive = s.live_ && s.suspendLive_ == 0 && enabled_ && !isDestroyed() &&
                              !node_->isDestroyed() && node_->isActive();
    if (shouldBeLive == live_) return;
    // Stored before the hook runs, so a nested call from onEnable or onDisable compares against
    // the new state and does not repeat the hook.
    live_ = shouldBeLive;
    liveStateVersion_.fetch_add(1, std::memory_order_relaxed);
    if (live_) {
        if (!started_) s.startsDue_ = true;
        onEnable();
    } else {
        onDisable();
    }
}

} // namespace engine
