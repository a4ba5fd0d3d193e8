// Shadows of the main light on the real headless renderer: a floating box over a floor,
// in front of a wall, seen from above and behind.

#include "engine/camera/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "render/OffscreenGl.h"
#include "render/PngImage.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>

namespace {

using common::Vec3;
using testing_support::Pixel;
using testing_support::PngImage;

constexpr int kWidth = 270, kHeight = 480;
const Vec3 kBox{0, 2, 0};
constexpr float kWallZ = 5.9f; // the wall's face towards the camera

// `light`: the Light node's entry, or "" for a scene without one.
std::string roomScene(const std::string& light) {
    return R"({"nodes": [
  {"name": "Cam", "position": [0, 10, -10], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Floor", "position": [0, -0.1, 0], "scale": [20, 0.2, 20], "components": [
    {"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer", "material": {"color": [0.8, 0.8, 0.8, 1]}}]},
  {"name": "Wall", "position": [0, 5, 6], "scale": [20, 10, 0.2], "components": [
    {"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer", "material": {"color": [0.8, 0.8, 0.8, 1]}}]},
  {"name": "Box", "position": [0, 2, 0], "components": [
    {"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer", "material": {"color": [0.9, 0.3, 0.2, 1]}}]})" +
           (light.empty() ? "" : ",\n  " + light) + "\n]}";
}

std::string lightNode(Vec3 travel, bool shadows) {
    const common::Quat q = common::Quat::lookRotation(travel);
    std::ostringstream s;
    s << R"({"name": "Sun", "rotation": [)" << q.x << ", " << q.y << ", " << q.z << ", " << q.w
      << R"(], "components": [{"type": "Light", "shadows": )" << (shadows ? "true" : "false") << "}]}";
    return s.str();
}

// Where the ray from the box's centre along the light first meets the floor or the wall.
Vec3 shadowCentre(Vec3 travel) {
    const float toFloor = travel.y < 0 ? -kBox.y / travel.y : INFINITY;
    const float toWall = travel.z > 0 ? (kWallZ - kBox.z) / travel.z : INFINITY;
    return kBox + travel * std::min(toFloor, toWall);
}

float brightness(Pixel p) { return (p.r + p.g + p.b) / 3.0f; }

class Shadows : public ::testing::Test {
protected:
    PngImage shoot(int width = kWidth, int height = kHeight, float pixelsPerPoint = 1.0f) {
        return testing_support::shoot(*rt.scene(), width, height, scratch, pixelsPerPoint);
    }
    // The pixel of a world point in an image of that size; the point must be in view.
    std::pair<int, int> pixelOf(Vec3 world, int width = kWidth, int height = kHeight) {
        const Vec3 s = engine::Camera::main(*rt.scene())->worldToScreenPoint(world);
        const int x = static_cast<int>(s.x * width / 1080.0f), y = static_cast<int>(height - s.y * height / 1920.0f);
        EXPECT_TRUE(s.z > 0 && x >= 0 && x < width && y >= 0 && y < height) << "out of view: " << x << "," << y;
        return {x, y};
    }
    engine::Runtime rt;
    testing_support::ScratchDir scratch;
};

TEST_F(Shadows, ABodyDarkensTheSurfaceWhereTheLightSaysItsShadowFallsUntilItIsGone) {
    struct Case {
        const char* name;
        std::optional<Vec3> travel; // none: the scene has no Light and the default one shines
        bool shadows;
    };
    const Case cases[] = {
        {"the default light, onto the floor", std::nullopt, true},
        {"a light from straight above", Vec3{0, -1, 0}, true},
        {"a slanting light from the left", Vec3{1, -1, 0.3f}.normalized(), true},
        {"a low light from behind, onto the wall", Vec3{0, -0.15f, 1}.normalized(), true},
        {"a light without shadows", Vec3{0, -1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 travel = c.travel.value_or(engine::Light::defaultDirection());
        testing_support::loadScene(rt, roomScene(c.travel ? lightNode(*c.travel, c.shadows) : ""));
        testing_support::frame(rt);
        const Vec3 shadow = shadowCentre(travel);
        // Beside the shadow on the same surface: the light reaches it either way.
        const Vec3 beside = shadow + Vec3{2.5f, 0, 0};
        const auto [sx, sy] = pixelOf(shadow);
        const auto [bx, by] = pixelOf(beside);
        PngImage img = shoot();
        const Pixel shaded = img.at(sx, sy), besideWith = img.at(bx, by);

        rt.scene()->destroy(rt.scene()->find("Box"));
        testing_support::frame(rt);
        img = shoot();
        const Pixel bare = img.at(sx, sy), besideWithout = img.at(bx, by);

        if (c.shadows) {
            EXPECT_LT(brightness(shaded), 0.75f * brightness(bare)) << shaded << " against " << bare;
        } else {
            EXPECT_EQ(shaded, bare);
        }
        EXPECT_NEAR(brightness(besideWith), brightness(besideWithout), 2.0f) << "no shadow beside it";
    }
}

TEST_F(Shadows, LitSurfacesDoNotShadowThemselves) {
    // The same light with and without shadows: only the box's shadow may differ.
    const Vec3 travel = Vec3{0.6f, -0.5f, 0.62f}.normalized(); // slanting: where stripes show first
    testing_support::loadScene(rt, roomScene(lightNode(travel, false)));
    testing_support::frame(rt);
    const PngImage plain = shoot();
    testing_support::loadScene(rt, roomScene(lightNode(travel, true)));
    testing_support::frame(rt);
    const PngImage shadowed = shoot();
    int darker = 0, lighter = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float d = brightness(shadowed.at(x, y)) - brightness(plain.at(x, y));
            darker += d < -3.0f;
            lighter += d > 3.0f;
        }
    EXPECT_EQ(lighter, 0);
    EXPECT_GT(darker, 300) << "the box's shadow";
    EXPECT_LT(darker, kWidth * kHeight / 25) << "more than the box's shadow is dark";
}

TEST_F(Shadows, EdgesAreSoftenedLessWherePixelsAreFiner) {
    // The box's shadow from straight above: between the full shadow and the bare floor lies
    // its soft edge, about two texels wide, and one where two pixels make a point (a texel
    // of this map is about a pixel).
    testing_support::loadScene(rt, roomScene(lightNode({0, -1, 0}, true)));
    testing_support::frame(rt);
    constexpr int w = 540, h = 960;
    const auto [sx, sy] = pixelOf(shadowCentre({0, -1, 0}), w, h);
    const auto [bx, by] = pixelOf(shadowCentre({0, -1, 0}) + Vec3{2.5f, 0, 0}, w, h);
    // Along rows through the shadow, from beside it on the left to beside it on the right.
    auto softPixels = [&](float pixelsPerPoint) {
        const PngImage img = shoot(w, h, pixelsPerPoint);
        const float dark = brightness(img.at(sx, sy)), bare = brightness(img.at(bx, by));
        int soft = 0;
        for (int y = sy - 4; y <= sy + 4; ++y)
            for (int x = 2 * sx - bx; x <= bx; ++x) {
                const float b = brightness(img.at(x, y));
                soft += b > dark + 3.0f && b < bare - 3.0f;
            }
        return soft;
    };
    const int coarse = softPixels(1.0f), fine = softPixels(2.0f);
    EXPECT_GT(fine, 0);
    EXPECT_LT(fine, coarse);
}

} // namespace
