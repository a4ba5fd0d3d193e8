// Every stage played headless by its scripted play-through for 3,000 frames (50 s of game;
// the stage clears, reloads and runs on idle): seconds of game simulated per second of wall
// time (goal: 300 or more, the path battle 200), and the share of the wall time spent
// outside the physics library's own step, which is what our engine and game code cost
// (goal: at most 15 %).
//
// The script is the shared clear script tests/playthrough/SCENE.clear.input where a stage
// has one, else bench/playthrough/SCENE.input (a stage that cannot be cleared); its first
// line gives the seed.

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Assets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 3000;
constexpr float kFrame = 1.0f / 60.0f;

struct PlayScript {
    fs::path file;
    std::uint64_t seed = 1;
};

// The seed from the script's first line ("# --frames 900 --seed 1"); the frame count there
// is left aside, every stage runs the same 3,000 frames.
std::uint64_t seedOf(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::istringstream words(line);
    std::uint64_t seed = 1;
    for (std::string w; words >> w;)
        if (w == "--seed") words >> seed;
    return seed;
}

std::optional<PlayScript> scriptFor(const std::string& scene) {
    const fs::path source(RAGTAP_SOURCE_DIR);
    for (const fs::path& f : {source / "tests" / "playthrough" / (scene + ".clear.input"),
                              source / "bench" / "playthrough" / (scene + ".input")})
        if (fs::exists(f)) return PlayScript{f, seedOf(f)};
    return std::nullopt;
}

void PlayStage(benchmark::State& state, const std::string& scene) {
    const auto play = scriptFor(scene);
    if (!play) {
        state.SkipWithError(("no play-through script for " + scene).c_str());
        return;
    }
    std::string error;
    auto script = engine::InputScript::load(play->file.string(), error);
    if (!script) {
        state.SkipWithError(error.c_str());
        return;
    }
    double simulated = 0.0;
    double wall = 0.0;
    double inLibrary = 0.0;
    for (auto _ : state) {
        engine::Runtime runtime(engine::Runtime::Options{{}, play->seed, {}});
        if (!runtime.loadSceneNow(scene).empty()) {
            state.SkipWithError(("the scene " + scene + " did not load").c_str());
            return;
        }
        const auto libraryBefore = engine::physics::libraryStepTime();
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            runtime.input().beginFrame();
            script->apply(f, runtime.input());
            runtime.frame(kFrame);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        inLibrary += std::chrono::duration<double>(engine::physics::libraryStepTime() - libraryBefore).count();
        simulated += runtime.time().time;
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["outside_physics_pct"] = 100.0 * (wall - inLibrary) / wall;
}

// One benchmark a stage, for every scene file but the menu, the new ones included.
const bool registered = [] {
    for (const std::string& scene : engine::Assets::sceneNames())
        if (scene != "menu")
            benchmark::RegisterBenchmark(("StageSpeed/" + scene).c_str(), PlayStage, scene)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(9)
                ->ReportAggregatesOnly(true)
                ->UseRealTime();
    return true;
}();

} // namespace
