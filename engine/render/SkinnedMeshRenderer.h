#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {

class Node;

// A character's body drawn along its bones: a rounded limb from each bone to its parent
// when that parent is one of the bones too, and a ball at every bone. Breakable figures
// switch it off (setEnabled(false)) to swap their whole look for their loose pieces.
class SkinnedMeshRenderer final : public Renderer {
public:
    std::vector<Ref<Node>> bones;
    // Thickness of the limbs in world units.
    float thickness = 0.15f;

    void fields(FieldVisitor& v) override;
    bool worldBounds(Bounds& out) const override;

    // One limb from `from` to `to` (equal ends: a ball), in world space.
    struct Segment {
        common::Vec3 from;
        common::Vec3 to;
    };
    // The limbs and balls drawn now; absent bones are skipped. Valid until the next call.
    const std::vector<Segment>& segments() const;

private:
    bool isLiveBone(const Node* n) const;
    // Kept between frames, so that drawing allocates nothing once it has grown.
    mutable std::vector<Segment> segments_;
};

} // namespace engine
