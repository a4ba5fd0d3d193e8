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
    // Appends the limbs and balls drawn now to `out`; absent bones are skipped. A caller that
    // keeps its vector from frame to frame draws without allocating.
    void appendSegments(std::vector<Segment>& out) const;

private:
    // The bone is one of ours and live now.
    bool isLiveBone(const Node* n) const;
};

} // namespace engine
