#pragma once

namespace engine {

// Game time. Physics runs in fixed steps of 0.02 s of game time; the global time scale
// scales both the frame's elapsed game time and the rate of physics steps (at 0 nothing
// steps and tweens stand still).
struct Time {
    static constexpr float kFixedStep = 0.02f;

    float timeScale = 1.0f;       // >= 0
    int targetFrameRate = 60;     // frames per second the window loop aims at
    float deltaTime = 0.0f;       // scaled game time of the current frame, seconds
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;            // scaled game time since start, seconds
    long long frameCount = 0;
    long long stepCount = 0;      // physics steps run since start
    double accumulator = 0.0;     // scaled game time not yet stepped

    void setTimeScale(float s) { timeScale = s > 0.0f ? s : 0.0f; }
};

} // namespace engine
