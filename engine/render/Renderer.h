#pragma once

#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {

// Base of everything the 3D view draws: mesh, skinned, line and trail renderers and
// particle effects. Switch a renderer off and on with setEnabled(); a disabled renderer
// neither draws nor counts as seen.
//
// Visibility: a renderer is seen while its world bounds meet the view of the main camera.
// On the change from unseen to seen, every component of the renderer's node gets
// onBecameVisible() (also in headless runs, where nothing is drawn). Only renderers whose
// node has a component with a became-visible hook of its own are watched.
class Renderer : public Component {
public:
    // The surface; without one the renderer draws in plain white.
    MaterialRef material;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    void setMaterial(std::shared_ptr<Material> m) { material = MaterialRef(std::move(m)); }
    // The colour drawn: the material's, or white without one.
    common::ColorRGBA drawColor() const;

    // World-space box around what the renderer draws; false when it draws nothing now.
    virtual bool worldBounds(Bounds& out) const = 0;
    // Once a frame, after the frame hooks: what moves by itself (trails, particles) moves on.
    virtual void advance(float /*dt*/) {}
    // Whether advance() does anything for this kind of renderer: only those are advanced.
    virtual bool movesByItself() const { return false; }

    // Seen by the main camera at the last visibility check (false while nobody watches it).
    bool isVisible() const { return visible_; }

protected:
    // The box around the points `at(item)` of `items`, grown by `pad` on every side; false
    // when there are none.
    template <class Items, class At>
    static bool boundsAround(const Items& items, At at, float pad, Bounds& out) {
        if (items.empty()) return false;
        out = {at(items.front()), at(items.front())};
        for (const auto& item : items) out.encapsulate(at(item));
        out.min -= {pad, pad, pad};
        out.max += {pad, pad, pad};
        return true;
    }

private:
    friend class RenderSystem;
    bool visible_ = false;
};

} // namespace engine
