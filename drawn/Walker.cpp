#include "drawn/Walker.h"

#include "common/Quat.h"
#include "drawing/CanvasLine.h"
#include "drawing/MeshMaker.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {
// Lays the stroke's x-z plane into the pivot's y-z plane, square to the spin axis: a stroke
// drawn up the screen points along the pivot's -y, one drawn to the right along its -z.
constexpr common::Vec3 kLegMount{90.0f, 90.0f, 0.0f};
} // namespace

void Walker::onFrame() {
    const float degrees = spinSpeed * runtime().time().deltaTime;
    for (const auto& pivot : {l, r})
        if (pivot) pivot->rotateLocal({degrees, 0.0f, 0.0f});
}

void Walker::LineStarted(penloom::MeshMaker*, penloom::CanvasLine*) {
    if (canvasLine) scene().destroy(&canvasLine->node());
}

void Walker::LineCreated(penloom::MeshMaker* m, penloom::CanvasLine* line) {
    if (m) {
        meshMaker = m;
        NewObjectAdded();
    }
    if (line) canvasLine = line;
}

void Walker::NewObjectAdded() {
    if (!l || !r) {
        engine::logWarning("Please assign l and r variables");
        return;
    }
    RemoveOldLegs();
    engine::Node* start = meshMaker->GetStartPoint();
    ml = start;
    if (!start) return;
    if (shoe) AttachShoe();
    // Copied after the shoe is on, so that the right leg wears one too.
    engine::Node* copy = scene().instantiate(*start);
    mr = copy;
    Mount(*start, *l.get());
    Mount(*copy, *r.get());
}

void Walker::RemoveOldLegs() {
    // The shape, its end anchor and its shoe hang below the start anchor and go with it.
    if (ml) scene().destroy(ml.get());
    if (mr) scene().destroy(mr.get());
}

void Walker::AttachShoe() {
    engine::Node* end = meshMaker->GetEndPoint();
    if (!end) return;
    engine::Node* worn = scene().instantiate(shoe->root(), end->position(), common::Quat::identity());
    worn->setParent(&meshMaker->node(), true);
}

void Walker::Mount(engine::Node& leg, engine::Node& pivot) {
    leg.setParent(&pivot, true);
    leg.setLocalPosition({});
    leg.setLocalEulerAngles(kLegMount);
    leg.setLocalScale(common::Vec3::one());
}

void Walker::fields(engine::FieldVisitor& v) {
    v.field("meshMaker", meshMaker);
    v.field("canvasLine", canvasLine);
    v.field("l", l);
    v.field("r", r);
    v.field("spinSpeed", spinSpeed);
    v.field("ml", ml);
    v.field("mr", mr);
    v.field("shoe", shoe);
}

namespace {
const auto reg = engine::registerComponent<Walker>("Walker")
                     .method("LineStarted", &Walker::LineStarted)
                     .method("LineCreated", &Walker::LineCreated);
}

} // namespace game
