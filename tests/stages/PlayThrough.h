#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace stage_test {

// A stage scene played headless through the real executable's command line, with a pointer
// script; what the checks read comes back: the trace, the log, the sounds started and the
// persisted store.
struct PlayThrough {
    int status = -1;
    std::string err;
    std::vector<nlohmann::json> steps;  // one trace line per physics step, the first for step 1
    std::vector<std::string> log;       // "STEP LEVEL TEXT"
    nlohmann::json prefs;               // prefs.json after the run; null when none was written
    std::vector<std::string> events;    // the analytics events of analytics.jsonl, in order
    struct Sound {
        int step;
        std::string clip;
    };
    std::vector<Sound> sounds;          // the --sound-log: every sound started, in order

    // Whether the watched node was in the scene after physics step `step` (1-based).
    bool has(int step, const std::string& node) const;
    // Its world position and rotation then.
    common::Vec3 pos(int step, const std::string& node) const;
    common::Quat rot(int step, const std::string& node) const;
    // One of its watched component's fields ("Node.Component" watches).
    const nlohmann::json& field(int step, const std::string& node, const std::string& component,
                                const std::string& name) const;
    // The first physics step after `after` whose log has exactly this text, or -1.
    int firstLogged(const std::string& text, int after = -1) const;
    int countLogged(const std::string& text) const;
    // The step of the first start of `clip` at step `from` or later, or -1.
    int firstSound(const std::string& clip, int from = 0) const;
};

// `input` is the pointer script ("FRAME down X Y" ...); `watch` the --watch list; `extra`
// further command-line arguments.
PlayThrough playStage(const std::string& scene, const std::string& input, int frames, const std::string& watch,
                      const std::vector<std::string>& extra = {});

// Plays the shared play-through script tests/playthrough/SCENE.KIND.input ("clear" or
// "lose"), with the arguments its first line gives ("# --frames 900 --seed 1").
PlayThrough playScript(const std::string& scene, const std::string& kind, const std::string& watch);

// Screen points of the joystick: where the finger goes down, and where a drag to the
// reading (h, v) takes it.
inline constexpr float kJoystickX = 540.0f;
inline constexpr float kJoystickY = 400.0f;
std::string dragTo(long long frame, float h, float v);

} // namespace stage_test
