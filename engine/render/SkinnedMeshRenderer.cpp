#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

#include <algorithm>

namespace engine {

namespace {
const auto reg = registerComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
} // namespace

void SkinnedMeshRenderer::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("bones", bones);
    v.field("thickness", thickness);
}

namespace {
const Node* liveBone(const Ref<Node>& bone) {
    const Node* n = bone.get();
    return n && n->isActive() ? n : nullptr;
}
} // namespace

bool SkinnedMeshRenderer::isLiveBone(const Node* n) const {
    return std::any_of(bones.begin(), bones.end(), [n](const Ref<Node>& b) { return liveBone(b) == n; });
}

const std::vector<SkinnedMeshRenderer::Segment>& SkinnedMeshRenderer::segments() const {
    segments_.clear();
    for (const auto& b : bones) {
        const Node* n = liveBone(b);
        if (!n) continue;
        segments_.push_back({n->position(), n->position()});
        const Node* parent = n->parent();
        if (parent && isLiveBone(parent)) segments_.push_back({parent->position(), n->position()});
    }
    return segments_;
}

bool SkinnedMeshRenderer::worldBounds(Bounds& out) const {
    // A limb ends at two live bones, each of which is a ball too: the balls span it all.
    bool any = false;
    for (const auto& b : bones) {
        const Node* n = liveBone(b);
        if (!n) continue;
        const common::Vec3 p = n->position();
        if (!any) out = {p, p};
        out.encapsulate(p);
        any = true;
    }
    if (!any) return false;
    out.min -= {thickness, thickness, thickness};
    out.max += {thickness, thickness, thickness};
    return true;
}

} // namespace engine
