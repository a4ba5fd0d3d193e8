// A whole path battle played headless, from the first tap through the clear to the reload:
// how many seconds of game the machine simulates per second of wall time.

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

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

} // namespace
