#include "render/StageShot.h"

#include "app/RunRagtap.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 540, kHeight = 960;
// The reference screen that screen points are in.
constexpr float kReferenceWidth = 1080.0f, kReferenceHeight = 1920.0f;

// Sanitizer builds: the software GL driver's threads can leave a dynamic TLS block whose
// bounds are garbage, and scanning it crashes the leak checker at exit. Thread-local storage
// is left out of the scan (and the loader's state, seen only from there, suppressed); leaks
// are still looked for everywhere else.
std::string leakCheckOptions() {
    return "use_tls=0:suppressions=" + (fs::path(__FILE__).parent_path() / "lsan-software-gl.supp").string();
}

common::Vec3 vec(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

} // namespace

StageShot shootStage(const std::string& scene, const std::string& input, int frames, const std::string& watch) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path dir = fs::path(::testing::TempDir()) / ("ragtap_shot_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "input.txt") << input;
    const RagtapRun run = runRagtap({"--scene", scene, "--headless", "--frames", std::to_string(frames), "--input",
                                     (dir / "input.txt").string(), "--data-dir", (dir / "data").string(),
                                     "--screenshot", (dir / "shot.png").string(), "--size",
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight), "--trace",
                                     (dir / "trace.jsonl").string(), "--watch", watch},
                                    dir, {{"LSAN_OPTIONS", leakCheckOptions()}});
    StageShot shot;
    shot.status = run.status;
    shot.err = run.err;
    shot.image = PngImage::read((dir / "shot.png").string());
    std::istringstream lines(readFile(dir / "trace.jsonl"));
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    if (!last.empty()) shot.last = nlohmann::json::parse(last).at("objects");
    fs::remove_all(dir);
    return shot;
}

common::Vec3 StageShot::position(const std::string& node) const { return vec(last.at(node).at("pos")); }

common::Vec3 StageShot::pixelOf(common::Vec3 world, const std::string& camera) const {
    // The traced camera in a scene of our own, to see the point as it saw it.
    engine::Runtime rt;
    const auto& fields = last.at(camera).at("Camera");
    loadScene(rt, R"({"nodes": [{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": )" +
                      fields.at("fieldOfView").dump() + "}]}]}");
    engine::Node* cam = rt.scene()->find("Cam");
    const auto& r = last.at(camera).at("rot");
    cam->setPositionAndRotation(position(camera),
                                {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
    const common::Vec3 s = cam->getComponent<engine::Camera>()->worldToScreenPoint(world);
    return {s.x * kWidth / kReferenceWidth, kHeight - s.y * kHeight / kReferenceHeight, s.z};
}

bool colourNear(const PngImage& image, int x, int y, Pixel colour, int radius, int tolerance) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            const Pixel p = image.at(px, py);
            if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                std::abs(p.b - colour.b) <= tolerance)
                return true;
        }
    return false;
}

} // namespace testing_support
