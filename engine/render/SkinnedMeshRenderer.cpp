/*
 * Turns a list of bone nodes into the balls and limbs of a body, reading the nodes' positions
 * afresh at each call. Drawing and bounds skip the same bones, the absent and the inactive, so
 * both work from the same ends.
 */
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

bool SkinnedMeshRenderer::isLiveBone(const Node* n) const {
    return n && n->isActive() &&
           std::any_of(bones.begin(), bones.end(), [&](const Ref<Node>& b) { return b.get() == n; });
}

void SkinnedMeshRenderer::appendSegments(std::vector<Segment>& out) const {
    for (const auto& b : bones) {
        const Node* n = b.get();
        if (!n || !n->isActive()) continue;
        out.push_back({n->position(), n->position()});
        // A chain of three live bones gives three balls and two limbs; the topmost bone gets no
        // limb, as its parent is not in the list.
        if (isLiveBone(n->parent())) out.push_back({n->parent()->position(), n->position()});
    }
}

// Every end of a limb is a live bone, so the live bones bound the whole body.
bool SkinnedMeshRenderer::worldBounds(Bounds& out) const {
    bool any = false;
    for (const auto& b : bones) {
        const Node* n = b.get();
        if (!n || !n->isActive()) continue;
        if (!any) out = {n->position(), n->position()};
        else out.encapsulate(n->position());
        any = true;
    }
    if (!any) return false;
    // Limbs reach half the thickness from the bones, so this leaves room to spare: 0.15 of margin
    // for a radius of 0.075.
    out.min -= {thickness, thickness, thickness};
    out.max += {thickness, thickness, thickness};
    return true;
}

} // namespace engine
