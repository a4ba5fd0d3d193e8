#include "drawing/MeshDraw.h"

#include "drawing/MeshMaker.h"
#include "drawn/PhysicsDrawer.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace penloom {

namespace {

const auto reg = engine::registerComponent<MeshDraw>("MeshDraw");

// The value of a curve of (t, value) keys in increasing t at `t`: joined linearly between
// keys and held flat before the first and after the last. `keys` is not empty.
float curveValue(const std::vector<common::Vec2>& keys, float t) {
    if (t <= keys.front().x) return keys.front().y;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const common::Vec2 a = keys[i - 1];
        const common::Vec2 b = keys[i];
        if (t <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (t - a.x) / (b.x - a.x) : b.y;
    }
    return keys.back().y;
}

} // namespace

void MeshDraw::fields(engine::FieldVisitor& v) {
    v.field("pd", pd);
    v.field("drawLine", drawLine);
    v.field("lineWidth", lineWidth);
    v.field("lineMaterial", lineMaterial);
    v.field("currentLine", currentLine);
    v.field("drawOn", drawOn, engine::kBitMaskRange);
    v.field("mainCamera", mainCamera);
    v.field("linePositions", linePositions);
    v.field("zFightOffset", zFightOffset);
    v.field("minVertDistance", minVertDistance);
    v.field("drawMeshRuntime", drawMeshRuntime);
    v.field("meshMakerObject", meshMakerObject);
    v.field("meshMaker", meshMaker);
    v.field("startCallback", startCallback);
    v.field("finishCallback", finishCallback);
}

void MeshDraw::onStart() {
    pd = node().getComponent<game::PhysicsDrawer>();
    mainCamera = engine::Camera::main(scene());
    linePositions.clear();
}

void MeshDraw::onFrame() {
    // Without a camera there is no ray, and a release has no stroke to end either.
    if (!mainCamera) return;
    const engine::Input& input = runtime().input();
    engine::physics::RayHit hit;
    if (input.buttonHeld("Fire1") && aimedAtSurface(input, hit)) {
        if (linePositions.empty()) {
            CreateLine();
            CreateMesh();
            startCallback.invoke(meshMaker, currentLine);
            AddLineVert(hit);
        }
        // Spaced from the raw hit, not the lifted point, so the lift never adds a point.
        if (common::Vec3::distance(linePositions.back(), hit.point) >= minVertDistance) AddLineVert(hit);
        if (drawMeshRuntime && meshMaker) meshMaker->SetPositions(linePositions);
        UpdateLine();
    }
    if (input.buttonReleased("Fire1")) EndLine();
}

// The ray through the finger is worked out only while it is down: most frames it is not.
bool MeshDraw::aimedAtSurface(const engine::Input& input, engine::physics::RayHit& hit) {
    const engine::Ray ray = mainCamera->screenPointToRay(input.position());
    return engine::physics::raycast(scene(), ray.origin, ray.direction, hit, engine::physics::kInfinity,
                                    static_cast<std::uint32_t>(drawOn));
}

void MeshDraw::CreateMesh() {
    if (!meshMakerObject) return;
    engine::Node* copy = scene().instantiate(meshMakerObject->root());
    if (auto* maker = copy->getComponent<MeshMaker>()) meshMaker = maker;
}

void MeshDraw::CreateLine() {
    // The drawer drops the previous stroke's shapes and preview before this one exists.
    if (pd) pd->Clear();
    if (!drawLine) return;
    auto* line = scene().createNode("StrokeLine")->addComponent<engine::LineRenderer>();
    line->material = lineMaterial;
    if (!lineWidth.empty()) line->width = curveValue(lineWidth, 0.0f);
    currentLine = line;
}

void MeshDraw::AddLineVert(const engine::physics::RayHit& hit) {
    linePositions.push_back(hit.point + hit.normal * zFightOffset);
}

void MeshDraw::UpdateLine() {
    if (currentLine) currentLine->setPositions(linePositions);
}

void MeshDraw::EndLine() {
    UpdateLine();
    if (!drawMeshRuntime && meshMaker) meshMaker->SetPositions(linePositions);
    finishCallback.invoke(meshMaker, currentLine);
    // The line stays in the scene for whoever took it from the events.
    currentLine.reset();
    linePositions.clear();
    engine::log("Drawing done");
    if (pd) pd->MakePhysical();
}

} // namespace penloom
