#include "render/StageShot.h"

#include "app/RunRagtap.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "render/TestScene.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Sanitizer builds: the software GL driver's threads can leave a dynamic TLS block whose
// bounds are garbage, and scanning it crashes the leak checker at exit. Thread-local storage
// is left out of the scan (and the loader's state, seen only from there, suppressed); leaks
// are still looked for everywhere else.
std::string leakCheckOptions() {
    return "use_tls=0:suppressions=" + (fs::path(__FILE__).parent_path() / "lsan-software-gl.supp").string();
}

common::Vec3 vec(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

} // namespace

common::Vec3 StageShot::pos(const std::string& node) const { return vec(last.at(node).at("pos")); }

common::Quat StageShot::rot(const std::string& node) const {
    const auto& r = last.at(node).at("rot");
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

StageShot shootStage(const std::string& scene, const std::string& input, int frames, const std::string& watch,
                     int width, int height) {
    const ScratchDir scratch;
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "data");
    std::ofstream(dir / "input.txt") << input;
    const RagtapRun run = runRagtap(
        {"--scene", scene, "--headless", "--frames", std::to_string(frames), "--input", (dir / "input.txt").string(),
         "--data-dir", (dir / "data").string(), "--screenshot", (dir / "shot.png").string(), "--size",
         std::to_string(width) + "x" + std::to_string(height), "--trace", (dir / "trace.jsonl").string(), "--watch",
         watch},
        dir, {{"LSAN_OPTIONS", leakCheckOptions()}});
    StageShot shot;
    shot.status = run.status;
    shot.err = run.err;
    shot.image = PngImage::read((dir / "shot.png").string());
    std::istringstream lines(readFile(dir / "trace.jsonl"));
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    if (!last.empty()) shot.last = nlohmann::json::parse(last).at("objects");
    return shot;
}

ImagePoint projectToImage(common::Vec3 cameraPos, common::Quat cameraRot, common::Vec3 world, int width,
                          int height, float fieldOfView) {
    // The traced pose in a scene of our own, to find the point on the screen.
    engine::Runtime rt;
    loadScene(rt, R"({"nodes": [{"name": "Cam", "components": [{"type": "Camera", "fieldOfView": )" +
                      std::to_string(fieldOfView) + "}]}]}");
    engine::Node* cam = rt.scene()->find("Cam");
    cam->setPositionAndRotation(cameraPos, cameraRot);
    const common::Vec3 s = cam->getComponent<engine::Camera>()->worldToScreenPoint(world);
    return {static_cast<int>(s.x * static_cast<float>(width) / 1080.0f),
            static_cast<int>(static_cast<float>(height) - s.y * static_cast<float>(height) / 1920.0f)};
}

} // namespace testing_support
