// Frame time of the software renderer, headless: a lit 10,000-triangle mesh over a floor
// under a full canvas (panels, labels, sliders, a shown joystick), one game frame plus
// drawing plus the read-back a screenshot needs; with the main light's shadows and without.
// The allocations counted are those of drawing alone.

#include "CountAllocations.h"
#include "engine/core/Runtime.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/HeadlessGl.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>
#include <sstream>
#include <stdexcept>

namespace {

// A wavy sheet of 50 x 100 cells, two triangles each: 10,000 triangles.
std::shared_ptr<engine::Mesh> tenThousandTriangles() {
    constexpr int kCols = 50, kRows = 100;
    std::vector<common::Vec3> vertices;
    std::vector<std::uint32_t> indices;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kCols; ++c) {
            const float x = c * 0.1f - 2.5f, y = r * 0.1f - 5.0f;
            vertices.push_back({x, y, 0.3f * std::sin(x * 3.0f) * std::cos(y * 2.0f)});
        }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const auto i = static_cast<std::uint32_t>(r * (kCols + 1) + c);
            const auto up = i + kCols + 1;
            indices.insert(indices.end(), {i, up, up + 1, up + 1, i + 1, i});
        }
    auto mesh = std::make_shared<engine::Mesh>("sheet");
    mesh->setVertices(vertices);
    mesh->setTriangles(indices);
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

// Twelve rows of a panel, a label and a slider cover the canvas; the joystick is held. The
// sun shines as the default light does, with shadows or without.
std::string sceneText(bool shadows) {
    const common::Quat sun = common::Quat::lookRotation(engine::Light::defaultDirection());
    std::ostringstream s;
    s << R"({"nodes": [
      {"name": "Cam", "position": [0, 0, -9], "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [)" << sun.x << ", " << sun.y << ", " << sun.z << ", " << sun.w
      << R"(], "components": [{"type": "Light", "shadows": )" << (shadows ? "true" : "false") << R"(}]},
      {"name": "Floor", "position": [0, -5.5, 0], "scale": [30, 1, 30], "components": [{"type": "MeshHolder", "mesh": "cube"},
        {"type": "MeshRenderer", "material": {"color": [0.4, 0.6, 0.3, 1]}}]},
      {"name": "Sheet", "position": [0, 0.5, 0], "components": [{"type": "MeshHolder"}, {"type": "MeshRenderer", "material": {"color": [0.8, 0.3, 0.2, 1]}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)";
    for (int i = 0; i < 12; ++i) {
        const float y = 80.0f + i * 150.0f;
        s << R"({"name": "Row)" << i << R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                 "pivot": [0, 0], "anchoredPosition": [20, )" << y << R"(], "sizeOffset": [1040, 130]},
                 {"type": "Image", "color": [1, 1, 1, 0.3]}], "children": [
                 {"name": "Label", "components": [{"type": "RectTransform", "sizeOffset": [900, 60]},
                   {"type": "Text", "text": "LEVEL 123 ragtap stage label", "fontSize": 48}]},
                 {"name": "Slider", "components": [{"type": "RectTransform", "anchoredPosition": [0, -45], "sizeOffset": [900, 20]},
                   {"type": "Image", "color": [0, 0, 0, 0.5]}, {"type": "Slider", "value": 0.5}]}]},)";
    }
    s << R"({"name": "FJ", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6667], "sizeOffset": [0, 0]},
            {"type": "FloatingJoystick"}]}]}]})";
    return s.str();
}

// The offscreen context and the renderer on it.
struct Offscreen {
    Offscreen() {
        std::string error;
        gl = engine::HeadlessGl::create(error);
        if (!gl) throw std::runtime_error(error);
        renderer = engine::FrameRenderer::create(engine::HeadlessGl::loader(), error);
        if (!renderer) throw std::runtime_error(error);
    }
    std::unique_ptr<engine::HeadlessGl> gl;
    std::unique_ptr<engine::FrameRenderer> renderer;
};

// Width, height, and shadows (1) or not (0): a phone's screen at half and at full size.
void sizesWithAndWithoutShadows(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "shadows"});
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}})
        for (const int shadows : {0, 1}) b->Args({w, h, shadows});
    b->Unit(benchmark::kMillisecond);
}

void BM_FrameWithCanvas(benchmark::State& state) {
    Offscreen offscreen;
    engine::FrameRenderer* renderer = offscreen.renderer.get();
    engine::Runtime rt;
    auto loaded = engine::SceneLoader::loadSceneFromText(sceneText(state.range(2) != 0), "bench.json", "bench", &rt);
    if (!loaded.scene) throw std::runtime_error(loaded.error);
    rt.setScene(std::move(loaded.scene));
    rt.scene()->find("Sheet")->getComponent<engine::MeshHolder>()->mesh = engine::MeshRef(tenThousandTriangles());
    rt.input().beginFrame();
    rt.input().pointerDown({540, 400});
    rt.frame(1.0f / 60.0f);

    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    float x = 540.0f;
    long long allocated = 0;
    auto frame = [&] {
        // The finger keeps moving, so the joystick rebuilds every frame.
        x = x > 700.0f ? 400.0f : x + 7.0f;
        rt.input().beginFrame();
        rt.input().pointerMove({x, 450});
        rt.frame(1.0f / 60.0f);
        const long long before = bench_support::allocations.load();
        renderer->render(*rt.scene(), width, height);
        allocated += bench_support::allocations.load() - before;
        benchmark::DoNotOptimize(renderer->readPixels().data());
    };
    // The software driver compiles its shader variants in the first frames; those are its
    // allocations, not ours.
    for (int i = 0; i < 30; ++i) frame();
    allocated = 0;
    for (auto _ : state) frame();
    state.counters["draw_allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.SetLabel(renderer->description());
}
BENCHMARK(BM_FrameWithCanvas)->Apply(sizesWithAndWithoutShadows);

// A real stage's frame, the same scene with the default light's shadows and with a light
// that casts none: path_battle has the most bodies (ten figures, a tower, two lanes).
void BM_StageFrame(benchmark::State& state) {
    Offscreen offscreen;
    engine::FrameRenderer* renderer = offscreen.renderer.get();
    engine::Runtime rt;
    if (const std::string failed = rt.loadSceneNow("path_battle"); !failed.empty()) throw std::runtime_error(failed);
    if (state.range(2) == 0) {
        engine::Node* sun = rt.scene()->createNode("Sun");
        sun->setRotation(common::Quat::lookRotation(engine::Light::defaultDirection()));
        sun->addComponent<engine::Light>()->shadows = false;
    }
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (int i = 0; i < 30; ++i) {
        rt.input().beginFrame();
        rt.frame(1.0f / 60.0f);
        renderer->render(*rt.scene(), width, height);
    }
    for (auto _ : state) {
        rt.input().beginFrame();
        rt.frame(1.0f / 60.0f);
        renderer->render(*rt.scene(), width, height);
        benchmark::DoNotOptimize(renderer->readPixels().data());
    }
}
BENCHMARK(BM_StageFrame)->Apply(sizesWithAndWithoutShadows);

} // namespace
