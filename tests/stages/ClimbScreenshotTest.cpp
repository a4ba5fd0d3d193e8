// A screenshot of the climb in mid-play from the executable: the climber's banana yellow is
// where its traced body parts are, and nowhere else on the screen.

#include "app/RunRagtap.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/PngImage.h"
#include "render/TestScene.h"
#include "stages/PlayThrough.h"
#include "support/SoftwareGl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using common::Vec3;
using testing_support::Pixel;
using testing_support::PngImage;

constexpr int kWidth = 540, kHeight = 960;
constexpr float kToImage = kWidth / 1080.0f;

// The climber's lit yellow (0.98, 0.84, 0.2): green close to red, hardly any blue. The
// arrow's orange has too little green, the wall and the holds too much blue.
bool isClimberYellow(const Pixel& p) {
    if (p.r < 110 || p.b > 70) return false;
    const float greenShare = static_cast<float>(p.g) / static_cast<float>(p.r);
    return greenShare > 0.75f && greenShare < 0.95f;
}

bool yellowNear(const PngImage& image, int x, int y) {
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width && py < image.height && isClimberYellow(image.at(px, py)))
                return true;
        }
    return false;
}

TEST(ClimbScreenshot, MidClimbTheClimbersYellowIsWhereItsBodyIsAndNowhereElse) {
    // Hanging from the second hold while aiming the next leap.
    const fs::path shot = fs::path(::testing::TempDir()) / "ragtap_climb_shot.png";
    fs::remove(shot);
    const std::string script = readFile(fs::path(RAGTAP_TEST_DATA) / ".." / "playthrough" / "climb.clear.input");
    const auto run = stage_test::playStage(
        "climb", script, 170, "Main Camera,Climber,Head,Pelvis,ArmR,HandR,ArmL,HandL,LegR,FootR,LegL,FootL",
        {"--screenshot", shot.string(), "--size", "540x960"},
        {{"LSAN_OPTIONS", testing_support::softwareGlLeakOptions()}});
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage image = PngImage::read(shot.string());
    fs::remove(shot);
    ASSERT_EQ(image.width, kWidth);
    const int last = static_cast<int>(run.steps.size());
    ASSERT_GT(run.pos(last, "Climber").y, 4.0f) << "up on the wall";

    // The traced camera pose in a scene of our own, to find the body parts on the screen.
    engine::Runtime rt;
    testing_support::loadScene(rt, R"({"nodes": [{"name": "Cam", "components": [{"type": "Camera"}]}]})");
    engine::Node* cam = rt.scene()->find("Cam");
    cam->setPositionAndRotation(run.pos(last, "Main Camera"), run.rot(last, "Main Camera"));
    const auto* camera = cam->getComponent<engine::Camera>();
    auto onImage = [&](Vec3 world) {
        const Vec3 s = camera->worldToScreenPoint(world);
        return std::pair<int, int>{static_cast<int>(s.x * kToImage), static_cast<int>(kHeight - s.y * kToImage)};
    };

    // The chest, the hips, the head and the middle of each leg and arm.
    const std::vector<Vec3> parts = {
        run.pos(last, "Climber"),
        run.pos(last, "Pelvis"),
        run.pos(last, "Head"),
        Vec3::lerp(run.pos(last, "LegR"), run.pos(last, "FootR"), 0.5f),
        Vec3::lerp(run.pos(last, "LegL"), run.pos(last, "FootL"), 0.5f),
        Vec3::lerp(run.pos(last, "ArmR"), run.pos(last, "HandR"), 0.5f),
        Vec3::lerp(run.pos(last, "ArmL"), run.pos(last, "HandL"), 0.5f),
    };
    int seen = 0;
    int left = kWidth, right = 0, top = kHeight, bottom = 0;
    for (const Vec3& p : parts) {
        const auto [x, y] = onImage(p);
        seen += yellowNear(image, x, y);
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    EXPECT_GE(seen, static_cast<int>(parts.size()) - 1) << seen << " of " << parts.size() << " parts show the yellow";

    // Outside the figure (its parts' box, widened by a limb's thickness) there is none.
    constexpr int kMargin = 40;
    int stray = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((x < left - kMargin || x > right + kMargin || y < top - kMargin || y > bottom + kMargin) &&
                isClimberYellow(image.at(x, y)))
                ++stray;
    EXPECT_EQ(stray, 0);
}

} // namespace
