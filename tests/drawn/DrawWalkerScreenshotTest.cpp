// A screenshot of the drawn-legs stage from the executable: the legs' colour shows where the
// traced legs are, and nowhere before a stroke is drawn.

#include "app/RunRagtap.h"
#include "drawn/PanelStroke.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/PngImage.h"
#include "render/TestScene.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing_support::Pixel;
using testing_support::PngImage;

constexpr int kWidth = 540, kHeight = 960;
// The leg template's unlit colour (0.93, 0.16, 0.55) in bytes.
const Pixel kLegColour{237, 41, 140, 255};

bool isLegColour(const Pixel& p) {
    return std::abs(p.r - kLegColour.r) <= 3 && std::abs(p.g - kLegColour.g) <= 3 && std::abs(p.b - kLegColour.b) <= 3;
}

struct Shot {
    PngImage image;
    nlohmann::json last; // the last trace line
};

Shot shoot(const std::string& input, int frames) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("ragtap_shot_" + std::to_string(frames));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "input.txt") << input;
    const RagtapRun run = runRagtap({"--scene", "draw_walker", "--headless", "--frames", std::to_string(frames),
                                     "--input", (dir / "input.txt").string(), "--data-dir", (dir / "data").string(),
                                     "--screenshot", (dir / "shot.png").string(), "--size", "540x960", "--trace",
                                     (dir / "trace.jsonl").string(), "--watch", "MainCamera,StartPoint,EndPoint"},
                                    dir, {softwareGlLeakCheck()});
    EXPECT_EQ(run.status, 0) << run.err;
    Shot shot;
    shot.image = PngImage::read((dir / "shot.png").string());
    std::istringstream lines(readFile(dir / "trace.jsonl"));
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    shot.last = nlohmann::json::parse(last);
    fs::remove_all(dir);
    return shot;
}

common::Vec3 vec(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

// Whether a leg-coloured pixel lies within a few pixels of (x, y).
bool legColourNear(const PngImage& image, int x, int y) {
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width && py < image.height && isLegColour(image.at(px, py)))
                return true;
        }
    return false;
}

TEST(DrawWalkerScreenshot, TheLegsColourShowsAlongTheDrawnLeg) {
    const Shot shot = shoot(drawn_test::kGoodStroke, 300);
    ASSERT_EQ(shot.image.width, kWidth);
    const auto& objects = shot.last.at("objects");

    // The traced camera pose in a scene of our own, to find the leg on the screen.
    engine::Runtime rt;
    testing_support::loadScene(rt, R"({"nodes": [{"name": "Cam", "components": [{"type": "Camera"}]}]})");
    engine::Node* cam = rt.scene()->find("Cam");
    const auto& r = objects.at("MainCamera").at("rot");
    cam->setPositionAndRotation(vec(objects.at("MainCamera").at("pos")),
                                {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
    const auto* camera = cam->getComponent<engine::Camera>();

    // Along the outer half of the left leg, from its start anchor to its end anchor.
    const common::Vec3 start = vec(objects.at("StartPoint").at("pos"));
    const common::Vec3 end = vec(objects.at("EndPoint").at("pos"));
    int seen = 0, samples = 0;
    for (float t = 0.5f; t <= 1.0f; t += 0.1f, ++samples) {
        const common::Vec3 s = camera->worldToScreenPoint(common::Vec3::lerp(start, end, t));
        const int x = static_cast<int>(s.x * kWidth / 1080.0f);
        const int y = static_cast<int>(kHeight - s.y * kHeight / 1920.0f);
        seen += legColourNear(shot.image, x, y);
    }
    EXPECT_GE(seen, samples - 1) << seen << " of " << samples << " points of the leg show its colour";
}

TEST(DrawWalkerScreenshot, BeforeAnyStrokeTheLegsColourIsNowhere) {
    const Shot shot = shoot("", 60);
    ASSERT_EQ(shot.image.width, kWidth);
    for (int y = 0; y < shot.image.height; ++y)
        for (int x = 0; x < shot.image.width; ++x)
            ASSERT_FALSE(isLegColour(shot.image.at(x, y))) << "at " << x << ", " << y;
}

} // namespace
