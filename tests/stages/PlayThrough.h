#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "render/PngImage.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace stage_test {

// A stage scene played headless through the real executable's command line, with a pointer
// script; what the checks read comes back: the trace, the log and the persisted store.
struct PlayThrough {
    int status = -1;
    std::string err;
    std::vector<nlohmann::json> steps;  // one trace line per physics step, the first for step 1
    std::vector<std::string> log;       // "STEP LEVEL TEXT"
    nlohmann::json prefs;               // prefs.json after the run; null when none was written
    std::vector<std::string> events;    // the analytics events of analytics.jsonl, in order
    testing_support::PngImage shot;     // the last frame, when one was asked for (540 x 960)

    // Whether the watched node was in the scene after physics step `step` (1-based).
    bool has(int step, const std::string& node) const;
    // Its world position and rotation then.
    common::Vec3 pos(int step, const std::string& node) const;
    common::Quat rot(int step, const std::string& node) const;
    // One of its watched component's fields ("Node.Component" watches).
    const nlohmann::json& field(int step, const std::string& node, const std::string& component,
                                const std::string& name) const;
    // Where the traced camera node `camera` (watched with its ".Camera" fields) showed the
    // world point `world` after physics step `step`: reference-screen pixels, origin bottom
    // left, z the distance in front of the camera (negative behind it).
    common::Vec3 onScreen(int step, const std::string& camera, common::Vec3 world) const;
    // The first physics step whose log has exactly this text, or -1.
    int firstLogged(const std::string& text) const;
    int countLogged(const std::string& text) const;
};

// `input` is the pointer script ("FRAME down X Y" ...); `watch` the --watch list.
PlayThrough playStage(const std::string& scene, const std::string& input, int frames, const std::string& watch);
// The same with the rest of the command line given (as a script's first line gives it:
// "--frames 900 --seed 1"), and a screenshot of the last frame when `screenshot` is set.
PlayThrough playStage(const std::string& scene, const std::string& input, const std::vector<std::string>& args,
                      const std::string& watch, bool screenshot = false);

// Screen points of the joystick: where the finger goes down, and where a drag to the
// reading (h, v) takes it.
inline constexpr float kJoystickX = 540.0f;
inline constexpr float kJoystickY = 400.0f;
std::string dragTo(long long frame, float h, float v);

} // namespace stage_test
