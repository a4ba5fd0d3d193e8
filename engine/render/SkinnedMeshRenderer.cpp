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

std::vector<SkinnedMeshRenderer::Segment> SkinnedMeshRenderer::segments() const {
    std::vector<const Node*> live;
    for (const auto& b : bones)
        if (const Node* n = b.get(); n && n->isActive()) live.push_back(n);
    std::vector<Segment> out;
    for (const Node* n : live) {
        out.push_back({n->position(), n->position()});
        const Node* parent = n->parent();
        if (parent && std::find(live.begin(), live.end(), parent) != live.end())
            out.push_back({parent->position(), n->position()});
    }
    return out;
}

bool SkinnedMeshRenderer::worldBounds(Bounds& out) const {
    std::vector<common::Vec3> ends;
    for (const Segment& s : segments()) ends.insert(ends.end(), {s.from, s.to});
    return boundsAround(ends, thickness, out);
}

} // namespace engine
