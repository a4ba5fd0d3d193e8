#pragma once

#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class LineRenderer;
class Node;
} // namespace engine

namespace penloom {
class MeshMaker;
} // namespace penloom

namespace game {

// Turns the shapes drawn on world surfaces into immovable solids, one stroke at a time: it
// records each new stroke's shape and preview line, makes the shape solid when the finger
// lifts and destroys both when the next stroke begins. The surface capture on the same
// object calls MakePhysical and Clear; LineStart is bound to the capture's start event.
class PhysicsDrawer final : public engine::Component {
public:
    // Shapes of the current stroke still to be made solid, in the order recorded.
    std::vector<engine::Ref<engine::Node>> allPhysicsMeshes;
    // Every shape and preview line recorded since the last Clear; Clear destroys them.
    std::vector<engine::Ref<engine::Node>> allMeshes;
    // Friction and bounciness of every collider made; empty gives the engine's default.
    engine::PhysicsMaterialRef pm;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;

    // Records the stroke's shape (to be made solid and later destroyed) and its preview line
    // (to be destroyed); absent arguments are skipped.
    void LineStart(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer> l);
    // Gives every shape waiting to be made solid a mesh collider with `pm` and a kinematic
    // body, once; shapes destroyed in the meantime are skipped.
    void MakePhysical();
    // Destroys every recorded shape and line that still exists and forgets them.
    void Clear();
};

} // namespace game
