/*
 * Builds a scene from JSON text around a fixed joystick canvas and plays it frame by frame with
 * scripted finger input. Every gesture goes through frameWith, which opens the input frame, feeds
 * the pointer events, then advances the runtime by 1/60 s. The step-counting methods loop over
 * such frames and watch the runtime's step count. A drag needs an earlier press, since it only
 * moves the pointer.
 */
#include "stages/JoystickStage.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <stdexcept>

namespace stage_test {

namespace {
// The radius must equal kRadius, by which dragTo scales readings: (1, 0) moves the pointer from
// (540, 400) to (690, 400).
constexpr const char* kJoystickCanvas = R"(
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "FJ", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6667], "sizeOffset": [0, 0]},
      {"type": "FloatingJoystick", "radius": 150}]}]})";
}

JoystickStage::JoystickStage(const std::string& nodes, const std::string& sceneName) {
    // An empty `nodes` would leave a trailing comma, which is not valid JSON.
    const std::string text = std::string(R"({"nodes": [)") + kJoystickCanvas + ",\n" + nodes + "]}";
    auto loaded = engine::SceneLoader::loadSceneFromText(text, "stage_test.json", sceneName, &rt);
    if (!loaded.scene) throw std::runtime_error("scene refused: " + loaded.error);
    rt.setScene(std::move(loaded.scene));
    // Registered once and reads afterStep_ at each call, so steps() can swap the hook. It captures
    // `this`, so the stage must stay at its address.
    rt.addStepListener([this](long long) {
        if (afterStep_) afterStep_();
    });
}

engine::Node& JoystickStage::node(const std::string& name) const {
    engine::Node* n = rt.scene()->findIncludingInactive(name);
    if (!n) throw std::runtime_error("no node '" + name + "'");
    return *n;
}

void JoystickStage::frameWith(const std::function<void(engine::Input&)>& feed) {
    rt.input().beginFrame();
    feed(rt.input());
    rt.frame(1.0f / 60.0f);
}

void JoystickStage::frame() {
    frameWith([](engine::Input&) {});
}

void JoystickStage::press() {
    frameWith([](engine::Input& in) { in.pointerDown(kBase); });
}

void JoystickStage::hold(float h, float v) {
    press();
    dragTo(h, v);
}

void JoystickStage::dragTo(float h, float v) {
    // The joystick takes the drag after this frame's hooks; the next frame's hooks read it.
    frameWith([&](engine::Input& in) { in.pointerMove(kBase + common::Vec2{h, v} * kRadius); });
    frame();
}

void JoystickStage::release() {
    frameWith([](engine::Input& in) { in.pointerUp(); });
}

void JoystickStage::tap() {
    press();
    release();
}

void JoystickStage::tapWithinOneFrame() {
    frameWith([](engine::Input& in) {
        in.pointerDown(kBase);
        in.pointerUp();
    });
}

void JoystickStage::steps(int n, const std::function<void()>& afterStep) {
    afterStep_ = afterStep;
    // With `n` at zero or below, no frame runs.
    const long long target = stepCount() + n;
    while (stepCount() < target) frame();
    // Cleared so that later frames don't call a hook whose captured locals may be gone.
    afterStep_ = {};
}

int JoystickStage::stepsUntilReload(int limit) {
    // A node of the scene is gone once the scene is (a new one may take its address).
    const engine::Ref<engine::Node> marker(rt.scene()->roots().front());
    const long long start = stepCount();
    while (marker) {
        // Checked after the marker, so a reload on the last allowed step still counts: with a
        // limit of 400, one at step 400 returns 400.
        if (stepCount() - start >= limit) return -1;
        frame();
    }
    return static_cast<int>(stepCount() - start);
}

} // namespace stage_test
