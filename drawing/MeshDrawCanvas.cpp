/*
 * Records a pointer drag over a panel and feeds it to a preview line and a mesh builder. Pointer
 * events only set flags, except the release, which ends the stroke; the frame hook creates the
 * line and builder and adds points. The list of raw screen points is the shared state: empty means
 * no stroke has begun, and both outputs are rebuilt from it in full.
 */
#include "drawing/MeshDrawCanvas.h"

#include "drawing/CanvasLine.h"
#include "drawing/MeshMaker.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace penloom {

using common::Vec2;
using common::Vec3;

void MeshDrawCanvas::onStart() {
    linePositions.clear();
    rect = node().getComponent<engine::RectTransform>();
    if (auto* c = node().getComponentInAncestors<engine::Canvas>()) {
        canvas = c;
        cRect = c->pixelRect();
    }
}

void MeshDrawCanvas::onFrame() {
    // Leaving the panel with the finger down only pauses the stroke: its points stay, and on
    // return the next point is joined to the last by a straight segment.
    if (!isIn || !isDown) return;
    const Vec2 p = runtime().input().position();
    // The start event is raised before the first point is stored, so listeners receive a line and
    // builder that have no points from this stroke yet. Storing it here also makes the back()
    // below valid.
    if (linePositions.empty()) {
        CreateLine();
        CreateMesh();
        startCallback.invoke(meshMaker.get(), currentLine.get());
        AddLineVert(p);
    }
    const Vec3 last = linePositions.back();
    const float s = meshMakerDistanceScale;
    const Vec2 a = GetConvertedClampedValue({last.x, last.z});
    const Vec2 b = GetConvertedClampedValue(p);
    // A positive scale cancels out, leaving the spacing in panel units: at 0.25 and 0.15, a gap of
    // 0.2 compares 0.05 with 0.0375 and is recorded.
    if (Vec2::distance(a * s, b * s) >= minVertDistance * s) AddLineVert(p);
    if (drawMeshRuntime) Draw3DMesh(linePositions);
    UpdateLine();
}

void MeshDrawCanvas::onPointerEnter(const engine::PointerEvent&) { isIn = true; }

void MeshDrawCanvas::onPointerExit(const engine::PointerEvent&) { isIn = false; }

void MeshDrawCanvas::onPointerDown(const engine::PointerEvent&) { isDown = true; }

void MeshDrawCanvas::onPointerUp(const engine::PointerEvent&) {
    // Runs even if no frame recorded a point; listeners then get neither builder nor line.
    EndLine();
    isDown = false;
}

void MeshDrawCanvas::SetColor(common::ColorRGBA cPassed) { lineColor = cPassed; }

void MeshDrawCanvas::SetWidth(float wPassed) { lineWidth = wPassed; }

Vec2 MeshDrawCanvas::GetConvertedClampedValue(Vec2 posPassed) {
    if (!rect || !canvas) {
        engine::log("No rect transform or canvas was found");
        return posPassed;
    }
    // Asked afresh each time, so that a change of screen size is followed.
    cRect = canvas->pixelRect();
    const Vec3 panel = rect->worldPosition();
    const Vec2 screen = runtime().screenSize();
    // With a 960 x 540 canvas on a 1920 x 1080 screen and the panel at (100, 100), pointer (300,
    // 200) becomes (100, 50).
    return {cRect.width * (posPassed.x - panel.x) / screen.x, cRect.height * (posPassed.y - panel.y) / screen.y};
}

void MeshDrawCanvas::Draw3DMesh(const std::vector<Vec3>& array) {
    builderPoints_.clear();
    for (const Vec3& q : array) {
        const Vec2 c = GetConvertedClampedValue({q.x, q.z});
        // At scale 0.25, panel units (100, 50) become (25, 0, 12.5).
        builderPoints_.push_back({c.x * meshMakerDistanceScale, 0.0f, c.y * meshMakerDistanceScale});
    }
    if (meshMaker) meshMaker->SetPositions(builderPoints_);
}

void MeshDrawCanvas::CreateLine() {
    if (!drawLine) return;
    engine::Node* lineNode = scene().createNode("RuntimeMeshLine_Canvas");
    auto* line = lineNode->addComponent<CanvasLine>();
    currentLine = line;
    // On an overlay canvas world units are screen pixels: kept at the world origin, the
    // line's own coordinates are the raw pointer positions.
    lineNode->setParent(&node(), true);
    // Setting the width asks for no rebuild; it shows because UpdateLine sets the points later in
    // the same frame.
    line->SetWidth(lineWidth);
    line->SetColor(lineColor);
}

void MeshDrawCanvas::CreateMesh() {
    if (!meshMakerObject) return;
    engine::Node* copy = scene().instantiate(meshMakerObject->root());
    // A copy without a builder leaves the reference empty, since the previous stroke's end reset
    // it.
    if (auto* maker = copy->getComponent<MeshMaker>()) meshMaker = maker;
}

void MeshDrawCanvas::AddLineVert(Vec2 pos) { linePositions.push_back({pos.x, 0.0f, pos.y}); }

void MeshDrawCanvas::UpdateLine() {
    if (!currentLine) return;
    screenPoints_.clear();
    for (const Vec3& q : linePositions) screenPoints_.push_back({q.x, q.z});
    currentLine->SetPositions(screenPoints_);
}

void MeshDrawCanvas::EndLine() {
    UpdateLine();
    // Also the only build of the stroke when the mesh is not rebuilt while drawing.
    Draw3DMesh(linePositions);
    // Must come before the resets, which drop the references the listeners are given. Clearing the
    // points afterwards lets the next press begin a new stroke.
    finishCallback.invoke(meshMaker.get(), currentLine.get());
    currentLine.reset();
    meshMaker.reset();
    linePositions.clear();
    engine::log("Drawing done");
}

void MeshDrawCanvas::fields(engine::FieldVisitor& v) {
    // Covers the settings and the two events; the points, flags and references of a running stroke
    // are left out.
    v.field("drawLine", drawLine);
    v.field("lineWidth", lineWidth);
    v.field("lineColor", lineColor);
    v.field("minVertDistance", minVertDistance);
    v.field("drawMeshRuntime", drawMeshRuntime);
    v.field("meshMakerObject", meshMakerObject);
    v.field("meshMakerDistanceScale", meshMakerDistanceScale);
    v.field("startCallback", startCallback);
    v.field("finishCallback", finishCallback);
}

namespace {
const auto reg = engine::registerComponent<MeshDrawCanvas>("MeshDrawCanvas");
}

} // namespace penloom
