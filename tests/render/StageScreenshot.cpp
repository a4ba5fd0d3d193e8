/*
 * Plays a stage by running the game headless in its own process, then returns the last frame with
 * the last traced objects, so that pixels can be checked against where things stood. A TracedView
 * built from those objects turns a world point into a pixel position, and colourNear searches
 * round such a position. The watch list given to shootStage must therefore include the camera that
 * the TracedView is asked to use.
 */
#include "render/StageScreenshot.h"

#include "app/RunRagtap.h"
#include "engine/camera/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/TestScene.h"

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

} // namespace

StageShot shootStage(const std::string& scene, const std::string& input, int frames, const std::string& watch) {
    // This is null outside a running test, so shootStage must be called from within one.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("ragtap_shot_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
                          std::to_string(frames));
    // Files left by an earlier run that broke off could otherwise be read as this run's picture or
    // trace.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(dir / "input.txt") << input;
    const RagtapRun run = runRagtap({"--scene", scene, "--headless", "--frames", std::to_string(frames), "--input",
                                     (dir / "input.txt").string(), "--data-dir", (dir / "data").string(),
                                     "--screenshot", (dir / "shot.png").string(), "--size",
                                     std::to_string(kShotWidth) + "x" + std::to_string(kShotHeight), "--trace",
                                     (dir / "trace.jsonl").string(), "--watch", watch},
                                    dir, {{"LSAN_OPTIONS", leakCheckOptions()}});
    // A failed run is recorded but does not stop here; the caller may then get an image of width
    // 0.
    EXPECT_EQ(run.status, 0) << run.err;
    StageShot shot;
    shot.image = PngImage::read((dir / "shot.png").string());
    std::istringstream lines(readFile(dir / "trace.jsonl"));
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    // With no trace line the objects stay null, and looking up a node in them throws.
    if (!last.empty()) shot.last = nlohmann::json::parse(last).at("objects");
    fs::remove_all(dir);
    return shot;
}

common::Vec3 tracedPosition(const nlohmann::json& objects, const std::string& node) {
    const auto& p = objects.at(node).at("pos");
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

TracedView::TracedView(const nlohmann::json& objects, const std::string& camera) {
    loadScene(rt_, R"({"nodes": [{"name": "Cam", "components": [{"type": "Camera"}]}]})");
    const auto& r = objects.at(camera).at("rot");
    rt_.scene()->find("Cam")->setPositionAndRotation(
        tracedPosition(objects, camera), {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
}

common::Vec2 TracedView::pixelOf(common::Vec3 world) const {
    const auto* camera = rt_.scene()->find("Cam")->getComponent<engine::Camera>();
    const common::Vec3 s = camera->worldToScreenPoint(world);
    const common::Vec2 screen = engine::Runtime::kScreenSize;
    // Screen y counts up from the bottom and image rows down from the top: a point a quarter of
    // the way up lands on row 960 - 240 = 720.
    return {s.x * kShotWidth / screen.x, kShotHeight - s.y * kShotHeight / screen.y};
}

bool colourNear(const PngImage& image, common::Vec2 at, int radius, const std::function<bool(const Pixel&)>& is) {
    const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int x = cx + dx, y = cy + dy;
            // The bounds come first because at() indexes without checking; a square wholly outside
            // the image gives false.
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && is(image.at(x, y))) return true;
        }
    return false;
}

} // namespace testing_support
