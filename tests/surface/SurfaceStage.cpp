/*
 * Builds a small drawing world as scene JSON and plays pointer input on it. The constructor turns
 * the Setup into text, loads it and runs one frame, so strokes begin on a scene that has started.
 * press() and moveTo() map a world point to the screen and feed it to one frame, release() lifts
 * the pointer in another, and stroke() chains the three. The accessors look nodes up by name on
 * each call, so the names written in the JSON and those used here must stay the same.
 */
#include "surface/SurfaceStage.h"

#include "drawing/MeshDraw.h"
#include "drawn/DrawWalls.h"
#include "drawn/PhysicsDrawer.h"
#include "engine/camera/Camera.h"
#include "engine/scene/Scene.h"
#include "render/TestScene.h"
#include "surface/StrokeRecorder.h"

namespace surface_test {

namespace {

using nlohmann::json;

// One entry of a callback list. The three strings have to match a node in the scene, a component
// type registered for it and a method registered on that type.
json listener(const char* target, const char* component, const char* method) {
    return {{"target", target}, {"component", component}, {"method", method}};
}

// `position` is the centre of the box: the wall, at z = 0.5 with a depth of 1, has its near face
// at z = 0.
json box(const char* name, int layer, common::Vec3 position, common::Vec3 size) {
    return {{"name", name},
            {"layer", layer},
            {"position", {position.x, position.y, position.z}},
            {"components", json::array({json{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}};
}

std::string sceneText(const SurfaceStage::Setup& setup) {
    json start = json::array({listener("Recorder", "TestStrokeRecorder", "Started")});
    json finish = json::array({listener("Recorder", "TestStrokeRecorder", "Finished")});
    json drawer = json::array();
    // DrawWalls listens to both events and PhysicsDrawer only to the start; with None the recorder
    // is the sole listener.
    switch (setup.consumer) {
    case SurfaceStage::Consumer::None:
        break;
    case SurfaceStage::Consumer::PhysicsDrawer:
        drawer.push_back({{"type", "PhysicsDrawer"}, {"pm", json{{"friction", 0.5}, {"bounciness", 0.0}}}});
        start.push_back(listener("Drawer", "PhysicsDrawer", "LineStart"));
        break;
    case SurfaceStage::Consumer::DrawWalls:
        drawer.push_back({{"type", "DrawWalls"}});
        start.push_back(listener("Drawer", "DrawWalls", "LineStart"));
        finish.push_back(listener("Drawer", "DrawWalls", "LineEnded"));
        break;
    }
    // drawOn is a bit mask of layers: bits 8 and 9 make 768, which leaves out the Screen box on
    // layer 0.
    json meshDraw = {{"type", "MeshDraw"},
                     {"drawOn", (1 << SurfaceStage::kWallLayer) | (1 << SurfaceStage::kShelfLayer)},
                     {"meshMakerObject", "SurfaceStroke"},
                     {"startCallback", start},
                     {"finishCallback", finish}};
    // update() replaces whole top-level keys, so a Setup with its own startCallback drops the
    // recorder and the consumer from that event unless it lists them again.
    meshDraw.update(setup.meshDraw);
    drawer.push_back(meshDraw);

    json nodes = json::array();
    if (setup.camera) nodes.push_back({{"name", "Camera"}, {"position", {0, 0, -20}}, {"components", json::array({json{{"type", "Camera"}}})}});
    nodes.push_back(box("Wall", SurfaceStage::kWallLayer, {0, 0, 0.5f}, {10, 10, 1}));
    nodes.push_back(box("Shelf", SurfaceStage::kShelfLayer, {-3, 0, -1.5f}, {2, 2, 1}));
    nodes.push_back(box("Screen", 0, {3, 0, -1.5f}, {2, 2, 1}));
    nodes.push_back({{"name", "Recorder"}, {"components", json::array({json{{"type", "TestStrokeRecorder"}}})}});
    nodes.push_back({{"name", "Drawer"}, {"components", drawer}});
    return json{{"nodes", nodes}}.dump();
}

} // namespace

SurfaceStage::SurfaceStage(const Setup& setup) {
    testing_support::loadScene(runtime_, sceneText(setup));
    idle(); // start hooks
}

engine::Scene& SurfaceStage::scene() { return *runtime_.scene(); }

penloom::MeshDraw& SurfaceStage::meshDraw() { return *scene().find("Drawer")->getComponent<penloom::MeshDraw>(); }

StrokeRecorder& SurfaceStage::recorder() { return *scene().find("Recorder")->getComponent<StrokeRecorder>(); }

// A pointer rather than a reference, because the Drawer node carries this component only when the
// matching consumer was chosen.
game::PhysicsDrawer* SurfaceStage::physicsDrawer() { return scene().find("Drawer")->getComponent<game::PhysicsDrawer>(); }

game::DrawWalls* SurfaceStage::drawWalls() { return scene().find("Drawer")->getComponent<game::DrawWalls>(); }

common::Vec2 SurfaceStage::screenOf(common::Vec3 world) {
    // A stage without a camera still needs pointer positions; any fixed mapping will do.
    engine::Camera* camera = engine::Camera::main(scene());
    if (!camera) return {world.x, world.y};
    const common::Vec3 s = camera->worldToScreenPoint(world);
    return {s.x, s.y};
}

// The point is mapped before the frame runs, with the camera as the previous frame left it.
void SurfaceStage::press(common::Vec3 world) {
    const common::Vec2 p = screenOf(world);
    testing_support::frameWith(runtime_, [&](engine::Input& in) { in.pointerDown(p); });
}

void SurfaceStage::moveTo(common::Vec3 world) {
    const common::Vec2 p = screenOf(world);
    testing_support::frameWith(runtime_, [&](engine::Input& in) { in.pointerMove(p); });
}

void SurfaceStage::release() {
    testing_support::frameWith(runtime_, [](engine::Input& in) { in.pointerUp(); });
}

void SurfaceStage::idle(int frames) {
    for (int i = 0; i < frames; ++i) testing_support::frame(runtime_);
}

// The path needs at least one point. Three points take four frames: the press, two moves and the
// release; a single point is a tap.
void SurfaceStage::stroke(const std::vector<common::Vec3>& path) {
    press(path.front());
    for (std::size_t i = 1; i < path.size(); ++i) moveTo(path[i]);
    release();
}

// Destroyed nodes that the walk still reaches are left out of the count.
int SurfaceStage::countNodes(const std::string& name) {
    int n = 0;
    for (engine::Node* root : scene().roots())
        root->walk(true, [&](const engine::Node& node) {
            if (node.name() == name && !node.isDestroyed()) ++n;
            return true;
        });
    return n;
}

} // namespace surface_test
