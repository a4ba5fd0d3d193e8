#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh of the MeshHolder on the same node with the node's world transform.
// A mesh that changes is uploaded again on its next drawing (Mesh::version()).
class MeshRenderer final : public Renderer {
public:
    // The mesh drawn: the MeshHolder's on this node, or null.
    const Mesh* mesh() const;
    bool worldBounds(Bounds& out) const override;
};

// The world box of a local box under `node`'s world transform.
Bounds transformBounds(const Bounds& local, const Node& node);

} // namespace engine
