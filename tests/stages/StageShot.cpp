#include "stages/StageShot.h"

#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "render/TestScene.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Sanitizer builds: the software GL driver's threads can leave a dynamic TLS block whose
// bounds are garbage, and scanning it crashes the leak checker at exit. Thread-local storage
// is left out of the scan (and the loader's state, seen only from there, suppressed); leaks
// are still looked for everywhere else.
std::string leakCheckOptions() {
    const fs::path suppressions = fs::path(RAGTAP_TEST_DATA).parent_path() / "render" / "lsan-software-gl.supp";
    return "use_tls=0:suppressions=" + suppressions.string();
}

} // namespace

const nlohmann::json& StageShot::last() const {
    static const nlohmann::json none;
    return steps.empty() ? none : steps.back().at("objects");
}

StageShot shootStage(const std::string& scene, const std::string& input, int frames, const std::string& watch,
                     int width, int height) {
    const ScratchDir scratch;
    const fs::path file = scratch / "shot.png";
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    stage_test::PlayThrough play = stage_test::playStage(scene, input, frames, watch,
                                                         {"--screenshot", file.string(), "--size", size},
                                                         {{"LSAN_OPTIONS", leakCheckOptions()}});
    PngImage image = PngImage::read(file.string());
    return {std::move(play), std::move(image)};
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
