#pragma once

#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"

#include <utility>

namespace engine {

// A collider shaped by a runtime mesh: `mesh` when set, else the mesh of the node's
// MeshHolder. Static and kinematic bodies collide with the exact triangles. A dynamic body
// (and any collider with `convex`) collides with the mesh's convex hull instead, as the
// triangles of a moving body cannot be resolved reliably. The shape is rebuilt when the
// collider becomes live and whenever the mesh's version changes. A mesh without triangles
// is reported once and leaves the collider inert until the mesh gets triangles.
class MeshCollider final : public Collider {
public:
    const MeshRef& mesh() const { return mesh_; }
    void setMesh(MeshRef m) {
        mesh_ = std::move(m);
        shapeChanged();
    }
    bool convex() const { return convex_; }
    void setConvex(bool on) {
        convex_ = on;
        shapeChanged();
    }

    // The mesh the collider uses now, or null.
    Mesh* meshInUse() const;

    void fields(FieldVisitor& v) override;

private:
    MeshRef mesh_;
    bool convex_ = false;
};

} // namespace engine
