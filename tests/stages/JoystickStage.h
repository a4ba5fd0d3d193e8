#pragma once

#include "common/Vec2.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace stage_test {

// A joystick stage played in-process on the real physics world, scene loader and UI: the
// test's nodes plus the floating joystick "FJ" over the lower two thirds of the screen.
class JoystickStage {
public:
    // `nodes`: the scene's node objects, comma-separated, as in a scene file's "nodes" list.
    // The scene runs under `sceneName`, so a reload of the active scene loads that file.
    explicit JoystickStage(const std::string& nodes, const std::string& sceneName = "menu");

    engine::Runtime rt;

    // The node of that name; fails the test when there is none.
    engine::Node& node(const std::string& name) const;
    template <class T>
    T& component(const std::string& name) const {
        T* c = node(name).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on '" + name + "'");
        return *c;
    }

    // One frame of 1/60 s; the finger keeps its state.
    void frame();
    // Finger down on the joystick area (one frame).
    void press();
    // Finger down on the joystick area, then a drag to the joystick reading (h, v); returns
    // once a frame hook has read that reading, so that every later step steers with it.
    void hold(float h, float v);
    // Drag the held finger to a new reading, read by a frame hook before this returns.
    void dragTo(float h, float v);
    // Finger up (one frame).
    void release();
    // A press and release in successive frames, without a drag.
    void tap();
    // A finger down and up within one frame.
    void tapWithinOneFrame();
    // Runs whole frames until exactly `n` more physics steps have run; `afterStep` (if any)
    // sees the scene after each of them.
    void steps(int n, const std::function<void()>& afterStep = {});

    // Runs frames until the scene has been replaced by a reload, for at most `limit` steps;
    // returns the steps run, or -1 when no reload came. The test's nodes are gone after it.
    int stepsUntilReload(int limit);

    long long stepCount() { return rt.time().stepCount; }

private:
    void frameWith(const std::function<void(engine::Input&)>& feed);

    static constexpr common::Vec2 kBase{540.0f, 400.0f};
    static constexpr float kRadius = 150.0f;
    std::function<void()> afterStep_;
};

} // namespace stage_test
