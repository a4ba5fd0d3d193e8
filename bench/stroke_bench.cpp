// Stroke building speed: the tube rebuild of a MeshMaker for 100, 1,000 and 10,000 points
// (goal: at least 50 million vertices a second, and no allocation once a stroke's buffers
// have grown), and a whole 1,000-point stroke drawn frame by frame through the drawing
// panel, preview line and mesh rebuilt on every frame as in play.

#include "CountAllocations.h"
#include "drawing/MeshDrawCanvas.h"
#include "drawing/MeshMaker.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

using bench_support::allocations;

namespace {

void loadScene(engine::Runtime& rt, const std::string& json) {
    auto loaded = engine::SceneLoader::loadSceneFromText(json, "bench.json", "bench", &rt);
    if (!loaded.scene) throw std::runtime_error(loaded.error);
    rt.setScene(std::move(loaded.scene));
}

void frame(engine::Runtime& rt, void (*feed)(engine::Input&, int), int i) {
    rt.input().beginFrame();
    if (feed) feed(rt.input(), i);
    rt.frame(1.0f / 60.0f);
}

// A wandering stroke in the builder's x-z plane, one point per 0.02 units.
std::vector<common::Vec3> strokePoints(int n) {
    std::vector<common::Vec3> points;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * 0.02f;
        points.push_back({t, 0.0f, std::sin(t * 3.0f)});
    }
    return points;
}

void MeshMakerUpdateVisual(benchmark::State& state) {
    engine::Runtime rt;
    loadScene(rt, R"({"nodes": [{"name": "Maker", "components": [{"type": "MeshMaker", "drawOnStart": false}]}]})");
    frame(rt, nullptr, 0);
    auto* maker = rt.scene()->find("Maker")->getComponent<penloom::MeshMaker>();
    const auto points = strokePoints(static_cast<int>(state.range(0)));
    // The builder and its mesh trade buffers at every build, so the first two builds grow
    // the two sets; from then on a rebuild of the same size allocates nothing.
    maker->SetPositions(points);
    maker->SetPositions(points);

    long long allocated = 0;
    for (auto _ : state) {
        const long long before = allocations.load();
        maker->SetPositions(points);
        allocated += allocations.load() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_rebuild"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
    state.SetLabel("items = vertices");
}
BENCHMARK(MeshMakerUpdateVisual)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The drawing panel over the lower screen, building strokes from the game's leg template
// (whose collider is rebuilt with the mesh), the mesh rebuilt every frame or only at the lift.
std::string panelScene(bool drawMeshRuntime) {
    return std::string(R"({"nodes": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 100], "sizeOffset": [880, 500]},
      {"type": "Image"},
      {"type": "MeshDrawCanvas", "meshMakerObject": "LegMaker", "meshMakerDistanceScale": 0.005,
       "minVertDistance": 0.5, "drawMeshRuntime": )") +
           (drawMeshRuntime ? "true" : "false") + "}]}]}]}";
}

constexpr int kStrokePoints = 1000;

// One point a frame, 0.8 pixels apart along a wave across the panel.
common::Vec2 pointerAt(int i) {
    const float t = static_cast<float>(i);
    return {120.0f + t * 0.8f, 350.0f + 200.0f * std::sin(t * 0.01f)};
}

void StrokeThroughDrawCanvas(benchmark::State& state) {
    engine::Runtime rt;
    loadScene(rt, panelScene(state.range(0) != 0));
    frame(rt, nullptr, 0);
    double slowestFrameUs = 0;
    // Down, `points` moves, up; then the strokes the panel leaves in the scene are cleared,
    // so that each one starts alike.
    auto drawStroke = [&](int points, bool timed) {
        frame(rt, [](engine::Input& in, int) { in.pointerDown(pointerAt(0)); }, 0);
        for (int i = 0; i < points; ++i) {
            const auto start = std::chrono::steady_clock::now();
            frame(rt, [](engine::Input& in, int k) { in.pointerMove(pointerAt(k)); }, i);
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            slowestFrameUs = std::max(slowestFrameUs, took.count());
        }
        frame(rt, [](engine::Input& in, int) { in.pointerUp(); }, 0);
        if (timed) state.PauseTiming();
        for (engine::Node* n : std::vector<engine::Node*>(rt.scene()->roots()))
            if (n->name() == "StartPoint") rt.scene()->destroy(n);
        for (engine::Node* n : std::vector<engine::Node*>(rt.scene()->find("Panel")->children())) rt.scene()->destroy(n);
        frame(rt, nullptr, 0);
        if (timed) state.ResumeTiming();
    };
    // A short stroke first, untimed: the first stroke of a process also pays for the first
    // calls into the libraries (their symbols are bound on first use), about 2 ms once.
    drawStroke(20, false);
    slowestFrameUs = 0;
    for (auto _ : state) drawStroke(kStrokePoints, true);
    state.counters["frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * (kStrokePoints + 2),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["slowest_frame_us"] = slowestFrameUs;
}
BENCHMARK(StrokeThroughDrawCanvas)->ArgName("drawMeshRuntime")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
