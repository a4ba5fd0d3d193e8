#pragma once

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

// Keeps every shape drawn on world surfaces as a wall until a button clears them all; the
// preview line of each stroke goes when its stroke ends. Adds no physics of its own.
// LineStart and LineEnded are bound to the surface capture's events, Clear to a button.
class DrawWalls final : public engine::Component {
public:
    // Shapes recorded since the last Clear, in the order drawn.
    std::vector<engine::Ref<engine::Node>> allMeshes;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;

    // Records the stroke's shape; the line is not kept.
    void LineStart(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer> l);
    // Destroys the stroke's preview line; the shape stays.
    void LineEnded(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer> l);
    // Destroys every recorded shape that still exists and forgets them.
    void Clear();
};

} // namespace game
