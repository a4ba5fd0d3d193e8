/*
 * Looks up the mesh beside the renderer afresh on each call, keeping no pointer to it, and boxes
 * it in world space through its local box.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/mesh/MeshHolder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace engine {

using common::Vec3;

namespace {
const auto reg = registerComponent<MeshRenderer>("MeshRenderer");
} // namespace

const Mesh* MeshRenderer::mesh() const {
    const auto* filter = node().getComponent<MeshHolder>();
    return filter ? filter->mesh.get() : nullptr;
}

bool MeshRenderer::worldBounds(Bounds& out) const {
    const Mesh* m = mesh();
    if (!m || m->triangles().empty()) return false;
    out = transformBounds(m->bounds(), node());
    return true;
}

Bounds transformBounds(const Bounds& local, const Node& node) {
    Bounds out;
    // Bits 0, 1 and 2 of i pick max or min for x, y and z: i = 5 gives (max, min, max). All eight
    // corners are needed, since a rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y,
                          i & 4 ? local.max.z : local.min.z};
        const Vec3 world = node.transformPoint(corner);
        if (i == 0) out = {world, world};
        else out.encapsulate(world);
    }
    return out;
}

} // namespace engine
