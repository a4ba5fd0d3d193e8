#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws the Rope on its own node as a lit cord through the rope's current points, one
// rounded piece per link. Nothing shows before the physics world has simulated the rope
// once, nor on a node without a rope.
class RopeRenderer final : public Renderer {
public:
    // Thickness of the cord in world units.
    float thickness = 0.06f;

    void fields(FieldVisitor& v) override;
    bool worldBounds(Bounds& out) const override;

    // The rope's points in world space, anchor end first; empty when there is nothing to draw.
    const std::vector<common::Vec3>& points() const;
};

} // namespace engine
