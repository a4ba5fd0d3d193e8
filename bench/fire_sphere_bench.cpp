// Ten minutes of holding the fire sphere's trigger: a strong shot every tenth step for
// 30,000 physics steps. Shots that fly too far or too long are removed, so a step late in
// the hold should cost what it cost in the first minute, with as many nodes.

#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// The game's own "Bullet", fired down onto a floor that it rolls on, at a target that stands still.
constexpr const char* kHold = R"({"nodes": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "FJ", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6667], "sizeOffset": [0, 0]},
      {"type": "FloatingJoystick", "radius": 150}]}]},
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "Target", "position": [0, 0, 7]},
  {"name": "FireSphere", "position": [0, 2.6, 0], "components": [
    {"type": "FireSphere", "iniRot": [14, 0, 0], "fj": "FJ", "target": "Target"}]}]})";

constexpr float kFrame = 1.0f / 60.0f;
constexpr long long kMinute = 3000;

void FireSphereTenMinuteHold(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double firstMinute = 0.0, lastMinute = 0.0;
    std::size_t mostNodes = 0;
    for (auto _ : state) {
        engine::Runtime rt;
        auto loaded = engine::SceneLoader::loadSceneFromText(kHold, "hold.json", "hold", &rt);
        if (!loaded.scene) {
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        rt.setScene(std::move(loaded.scene));
        // Down on the joystick, dragged a little up and right, and held.
        rt.input().beginFrame();
        rt.input().pointerDown({540, 400});
        rt.frame(kFrame);
        rt.input().beginFrame();
        rt.input().pointerMove({585, 460});
        rt.frame(kFrame);
        auto stepTo = [&](long long step) {
            const auto start = Clock::now();
            while (rt.time().stepCount < step) {
                rt.input().beginFrame();
                rt.frame(kFrame);
                mostNodes = std::max(mostNodes, rt.scene()->nodeCount());
            }
            return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        };
        stepTo(kMinute);
        firstMinute += stepTo(2 * kMinute) / kMinute;
        stepTo(9 * kMinute);
        lastMinute += stepTo(10 * kMinute) / kMinute;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["us_per_step_minute_2"] = firstMinute / runs;
    state.counters["us_per_step_minute_10"] = lastMinute / runs;
    state.counters["most_nodes"] = static_cast<double>(mostNodes);
}
BENCHMARK(FireSphereTenMinuteHold)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
