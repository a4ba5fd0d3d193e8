// A whole path battle played headless, from the first tap through the clear to the reload:
// how many seconds of game the machine simulates per second of wall time. And a battle left
// alone for 20,000 frames (the opponent throws on, its axes pile up against the player's
// side): the last 1,000 frames should cost no more than 1.5 times the first 1,000.

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

// The three taps of the stage's scenario test: one per point, each knocking a target down.
constexpr const char* kTaps = "20 down 540 960\n21 up\n230 down 540 960\n231 up\n440 down 540 960\n441 up\n";
// Past the clear (about frame 530) and the reload 119 steps later.
constexpr int kFrames = 700;
constexpr float kFrame = 1.0f / 60.0f;

void FullPathBattle(benchmark::State& state) {
    std::string error;
    double simulated = 0.0;
    for (auto _ : state) {
        auto script = engine::InputScript::parse(kTaps, error);
        engine::Runtime runtime(engine::Runtime::Options{{}, 7, {}});
        if (!script || !runtime.loadSceneNow("path_battle").empty()) {
            state.SkipWithError("the path_battle scene or the taps did not load");
            return;
        }
        for (int f = 0; f < kFrames; ++f) {
            runtime.input().beginFrame();
            script->apply(f, runtime.input());
            runtime.frame(kFrame);
        }
        simulated += runtime.time().time;
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(FullPathBattle)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kIdleFrames = 20000;
constexpr int kWindow = 1000;

void IdlePathBattle(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double first = 0.0, last = 0.0;
    std::size_t nodesAtStart = 0, nodesAtEnd = 0;
    for (auto _ : state) {
        engine::Runtime runtime(engine::Runtime::Options{{}, 7, {}});
        if (!runtime.loadSceneNow("path_battle").empty()) {
            state.SkipWithError("the path_battle scene did not load");
            return;
        }
        auto run = [&](int frames) {
            const auto start = Clock::now();
            for (int f = 0; f < frames; ++f) {
                runtime.input().beginFrame();
                runtime.frame(kFrame);
            }
            return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
        };
        first += run(kWindow);
        nodesAtStart = runtime.scene()->nodeCount();
        run(kIdleFrames - 2 * kWindow);
        last += run(kWindow);
        nodesAtEnd = runtime.scene()->nodeCount();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["us_per_frame_first_1000"] = first / runs;
    state.counters["us_per_frame_last_1000"] = last / runs;
    state.counters["last_over_first"] = last / first;
    state.counters["nodes_after_1000"] = static_cast<double>(nodesAtStart);
    state.counters["nodes_at_end"] = static_cast<double>(nodesAtEnd);
}
BENCHMARK(IdlePathBattle)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
