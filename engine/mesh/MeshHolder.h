#pragma once

#include "engine/mesh/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

// Holds the mesh that the node's renderer draws (shared, not copied: later changes to the
// mesh show at once). In scene files `mesh` names a primitive ("cube", "sphere", ...).
class MeshHolder final : public Component {
public:
    MeshRef mesh;

    void fields(FieldVisitor& v) override { v.field("mesh", mesh); }
};

} // namespace engine
