/*
 * Gathers the node of each stroke's shape when the stroke starts, destroys the preview line's node
 * when it ends, and empties the gathered list on request.
 */
#include "drawn/DrawWalls.h"

#include "drawing/MeshMaker.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {
const auto reg = engine::registerComponent<DrawWalls>("DrawWalls")
                     .method("LineStart", &DrawWalls::LineStart)
                     .method("LineEnded", &DrawWalls::LineEnded)
                     .method("Clear", &DrawWalls::Clear);
} // namespace

void DrawWalls::fields(engine::FieldVisitor& v) { v.field("allMeshes", allMeshes); }

// Only forgets earlier entries; their nodes are not destroyed.
void DrawWalls::onStart() { allMeshes.clear(); }

void DrawWalls::LineStart(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer>) {
    if (m) allMeshes.emplace_back(&m->node());
}

void DrawWalls::LineEnded(engine::Ref<penloom::MeshMaker>, engine::Ref<engine::LineRenderer> l) {
    if (l) scene().destroy(&l->node());
}

void DrawWalls::Clear() {
    // A shape already destroyed elsewhere tests false here and is skipped.
    for (const engine::Ref<engine::Node>& shape : allMeshes)
        if (shape) scene().destroy(shape.get());
    // Emptied so that a second call finds nothing to destroy.
    allMeshes.clear();
}

} // namespace game
