#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

namespace engine {
class Node;
}
namespace penloom {
class CanvasLine;
class MeshMaker;
} // namespace penloom

namespace game {

// Drawn legs: every finished stroke of the drawing panel becomes two identical legs, the
// stroke's shape hung by its start anchor on the left pivot and a copy of it on the right,
// replacing the previous pair. Both pivots spin about their own x axis without pause, so
// each leg turns about its pivot like a spoke. Bound in the scene file: LineStarted to the
// panel's start event, LineCreated to its finish event.
class Walker final : public engine::Component {
public:
    // Builder of the last finished stroke.
    engine::Ref<penloom::MeshMaker> meshMaker;
    // Preview line of the last finished stroke; destroyed when the next stroke begins.
    engine::Ref<penloom::CanvasLine> canvasLine;
    // The pivots.
    engine::Ref<engine::Node> l;
    engine::Ref<engine::Node> r;
    // Degrees per second of game time, both pivots the same way; negative turns back.
    float spinSpeed = 5.0f;
    // The current legs: the last stroke's start anchor, and its copy.
    engine::Ref<engine::Node> ml;
    engine::Ref<engine::Node> mr;
    // Optional; one instance is fixed at the far end of each leg.
    engine::TemplateRef shoe;

    void onFrame() override;

    // The previous stroke's preview line goes when a new stroke begins.
    void LineStarted(penloom::MeshMaker* m, penloom::CanvasLine* line);
    // A finished stroke with a builder becomes the new legs.
    void LineCreated(penloom::MeshMaker* m, penloom::CanvasLine* line);

    void fields(engine::FieldVisitor& v) override;

private:
    void NewObjectAdded();
    void RemoveOldLegs();
    void AttachShoe();
    void Mount(engine::Node& leg, engine::Node& pivot);
};

} // namespace game
