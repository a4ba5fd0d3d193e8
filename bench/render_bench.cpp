// Frame time of the software renderer, headless: a lit 10,000-triangle mesh under a full
// canvas (panels, labels, sliders, a shown joystick), one game frame plus drawing plus the
// read-back a screenshot needs.

#include "engine/core/Runtime.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/HeadlessGl.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

// Twelve rows of a panel, a label and a slider cover the canvas; the joystick is held.
std::string sceneText() {
    std::ostringstream s;
    s << R"({"nodes": [
      {"name": "Cam", "position": [0, 0, -9], "components": [{"type": "Camera"}]},
      {"name": "Sheet", "components": [{"type": "MeshHolder"}, {"type": "MeshRenderer", "material": {"color": [0.8, 0.3, 0.2, 1]}}]},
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

void BM_FrameWithCanvas(benchmark::State& state) {
    std::string error;
    auto gl = engine::HeadlessGl::create(error);
    if (!gl) throw std::runtime_error(error);
    auto renderer = engine::FrameRenderer::create(engine::HeadlessGl::loader(), error);
    if (!renderer) throw std::runtime_error(error);

    engine::Runtime rt;
    auto loaded = engine::SceneLoader::loadSceneFromText(sceneText(), "bench.json", "bench", &rt);
    if (!loaded.scene) throw std::runtime_error(loaded.error);
    rt.setScene(std::move(loaded.scene));
    rt.scene()->find("Sheet")->getComponent<engine::MeshHolder>()->mesh = engine::MeshRef(tenThousandTriangles());
    rt.input().beginFrame();
    rt.input().pointerDown({540, 400});
    rt.frame(1.0f / 60.0f);

    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    float x = 540.0f;
    for (auto _ : state) {
        // The finger keeps moving, so the joystick rebuilds every frame.
        x = x > 700.0f ? 400.0f : x + 7.0f;
        rt.input().beginFrame();
        rt.input().pointerMove({x, 450});
        rt.frame(1.0f / 60.0f);
        renderer->render(*rt.scene(), width, height);
        benchmark::DoNotOptimize(renderer->readPixels().data());
    }
    state.SetLabel(renderer->description());
}
BENCHMARK(BM_FrameWithCanvas)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

} // namespace
