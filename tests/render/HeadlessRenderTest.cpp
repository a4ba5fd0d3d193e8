/*
 * Draws small scenes offscreen, reads the picture back from a PNG and compares single pixels or
 * counts of them. A test loads a scene from JSON, usually runs a frame so that the nodes are up to
 * date, then shoots it at a chosen size. Where a pixel should lie is mostly asked of the scene's
 * own camera and turned into image coordinates by the fixture, so camera and renderer are checked
 * against each other. Unlit materials give exact colours to compare with; shading, blending, text
 * and round outlines are held to ranges.
 */
#include "engine/camera/Camera.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "render/OffscreenGl.h"
#include "render/PngImage.h"
#include "render/TestScene.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::Pixel;
using testing_support::PngImage;

// The background of the scenes below in bytes: 0.2, 0.4 and 0.8 times 255 are 51, 102 and 204.
// Probes compare exactly, so a change to the JSON colour needs one here too.
const Pixel kSky{51, 102, 204, 255};
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
// Stands both for the bars beside the reference screen and for the black line drawn in the line
// test.
const Pixel kBlack{0, 0, 0, 255};

// A camera 5 in front of a unit cube, looking at it along +z; a green square in the
// canvas's top-right corner.
std::string knownScene(const char* cubeMaterial) {
    // The material is pasted into the JSON as it is, so it must be a complete JSON value, braces
    // included.
    return std::string(R"({"nodes": [
  {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "backgroundColor": [0.2, 0.4, 0.8, 1]}]},
  {"name": "Cube", "components": [{"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer", "material": )") +
           cubeMaterial + R"(}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Corner", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeOffset": [200, 200]},
      {"type": "Image", "color": [0, 1, 0, 1]}]}]}
]})";
}

class HeadlessRender : public ::testing::Test {
protected:
    // Draws the running scene at w x h, writes the PNG and reads it back.
    PngImage shoot(int w, int h) { return testing_support::shoot(*rt.scene(), w, h, scratch); }

    // A reference-screen point in the pixels of a w x h image that it fills exactly.
    static std::pair<int, int> toImage(common::Vec3 screen, int w, int h) {
        // Screen y grows upwards and image rows grow downwards, hence the subtraction from h. At
        // 270 x 480 the screen centre (540, 960) becomes (135, 240). The casts cut off fractions,
        // so a result can be a pixel off. At other aspects than 9:16 the bars would shift the
        // picture and this mapping would not hold.
        return {static_cast<int>(screen.x * w / 1080.0f), static_cast<int>(h - screen.y * h / 1920.0f)};
    }

    engine::Runtime rt;
    testing_support::ScratchDir scratch;
};

TEST_F(HeadlessRender, RedCubeInTheMiddleSkyAroundItAndTheImageInItsCorner) {
    testing_support::loadScene(rt, knownScene(R"({"color": [1, 0, 0, 1], "unlit": true})"));
    testing_support::frame(rt);
    const PngImage img = shoot(270, 480);
    ASSERT_EQ(img.width, 270);
    ASSERT_EQ(img.height, 480);

    auto* cam = engine::Camera::main(*rt.scene());
    ASSERT_NE(cam, nullptr);
    const auto [cx, cy] = toImage(cam->worldToScreenPoint({0, 0, 0}), 270, 480);
    EXPECT_EQ(cx, 135);
    EXPECT_EQ(cy, 240);
    // The front face (0.5 in front of the centre) spans about +-46 pixels around it.
    const auto [fx, fy] = toImage(cam->worldToScreenPoint({0.5f, 0.5f, -0.5f}), 270, 480);
    // Half of 480 pixels over tan(30 degrees) is 416 pixels per unit at distance 1. The front face
    // is 4.5 away, so its half side of 0.5 covers 0.5 * 416 / 4.5 = 46 pixels.
    EXPECT_NEAR(fx - cx, 46, 2);
    EXPECT_NEAR(cy - fy, 46, 2);

    struct Probe {
        int x, y;
        Pixel want;
        const char* where;
    };
    // Each edge is probed from both sides. The cube ends 46 pixels from its centre, so 40 is
    // inside and 60 outside. The green square of 200 reference units is 50 pixels here, from x =
    // 220 to the right edge and from the top down to y = 50, so 215 and 55 lie just past it.
    const Probe probes[] = {
        {cx, cy, kRed, "cube centre"},          {cx - 40, cy, kRed, "cube left"},
        {cx + 40, cy + 40, kRed, "cube corner"}, {cx + 60, cy, kSky, "right of the cube"},
        {cx, cy - 60, kSky, "above the cube"},  {5, 475, kSky, "bottom-left corner"},
        {245, 25, kGreen, "inside the image"},  {265, 45, kGreen, "image's inner corner"},
        {215, 25, kSky, "left of the image"},   {245, 55, kSky, "below the image"},
    };
    for (const Probe& p : probes) EXPECT_EQ(img.at(p.x, p.y), p.want) << p.where << " at " << p.x << "," << p.y;
}

TEST_F(HeadlessRender, LitFacesAreShadedUnlitOnesKeepTheirColour) {
    // The same cube without "unlit", so its material takes the scene's light.
    testing_support::loadScene(rt, knownScene(R"({"color": [1, 0, 0, 1]})"));
    testing_support::frame(rt);
    const Pixel lit = shoot(270, 480).at(135, 240);
    // The face towards the camera is turned partly away from the light: darker, still red.
    EXPECT_GT(lit.r, 100);
    // An unshaded face would be 255, so staying under 250 proves that light was applied. Green and
    // blue stay 0 because shading scales the material's red and adds no colour of its own.
    EXPECT_LT(lit.r, 250);
    EXPECT_EQ(lit.g, 0);
    EXPECT_EQ(lit.b, 0);
}

TEST_F(HeadlessRender, SeeThroughSurfacesBlendOverWhatIsBehindThemWhateverTheirOrder) {
    // The pane comes first in the file; the body behind it is opaque.
    testing_support::loadScene(rt, R"({"nodes": [
      {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "backgroundColor": [0.2, 0.4, 0.8, 1]}]},
      {"name": "Glass", "position": [0, 0, -1.5], "components": [{"type": "MeshHolder", "mesh": "quad"},
        {"type": "MeshRenderer", "material": {"color": [0, 0, 1, 0.5], "unlit": true}}]},
      {"name": "Body", "components": [{"type": "MeshHolder", "mesh": "cube"},
        {"type": "MeshRenderer", "material": {"color": [1, 0, 0, 1], "unlit": true}}]}
    ]})");
    testing_support::frame(rt);
    const Pixel seen = shoot(270, 480).at(135, 240);
    // Half of the pane's blue over the opaque red gives 127.5 in both channels. Blended over the
    // sky instead, before the body was there, the pane would give about 26 red and 230 blue.
    EXPECT_NEAR(seen.r, 128, 2) << "the red body shows through";
    EXPECT_NEAR(seen.b, 128, 2);
}

TEST_F(HeadlessRender, OtherAspectsGetBarsBesideTheReferenceScreen) {
    testing_support::loadScene(rt, knownScene(R"({"color": [1, 0, 0, 1], "unlit": true})"));
    testing_support::frame(rt);
    // 540 x 540: the 9:16 screen is 304 wide in the middle, bars of 118 on each side.
    const PngImage img = shoot(540, 540);
    EXPECT_EQ(img.at(270, 270), kRed);
    EXPECT_EQ(img.at(100, 270), kBlack);
    EXPECT_EQ(img.at(440, 270), kBlack);
    // The screen starts at x = 118, so 130 is 12 pixels inside it and shows sky, while 100 and 440
    // fall in the bars, which must not take the background colour.
    EXPECT_EQ(img.at(130, 270), kSky);
}

TEST_F(HeadlessRender, ChangedMeshesAreUploadedAgainAndDisabledRenderersVanish) {
    testing_support::loadScene(rt, R"({"nodes": [
      {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "backgroundColor": [0.2, 0.4, 0.8, 1]}]},
      {"name": "Shape", "components": [{"type": "MeshHolder"},
                                       {"type": "MeshRenderer", "material": {"color": [1, 0, 0, 1], "unlit": true}}]}
    ]})");
    engine::Node* shape = rt.scene()->find("Shape");
    auto mesh = std::make_shared<engine::Mesh>("strip");
    // The holder refers to the very mesh the test keeps, so later edits through `mesh` reach the
    // renderer without assigning it again.
    shape->getComponent<engine::MeshHolder>()->mesh = engine::MeshRef(mesh);
    // A square of side 1 centred at x = `x`.
    auto placeAt = [&](float x) {
        // The corners run clockwise as the camera sees them, and both triangles keep that winding.
        mesh->setVertices({{x - 0.5f, -0.5f, 0}, {x - 0.5f, 0.5f, 0}, {x + 0.5f, 0.5f, 0}, {x + 0.5f, -0.5f, 0}});
        mesh->setTriangles({0, 1, 2, 2, 3, 0});
        // The bounds are derived from the vertices, so they are recalculated after these;
        // otherwise they would still describe the square's former place.
        mesh->recalculateBounds();
    };
    auto* cam = engine::Camera::main(*rt.scene());
    // One unit at distance 5 is 83 pixels, so the two centres lie near x = 51 and x = 218. The
    // square reaches only about 42 pixels to each side, so it never covers both probes.
    const int leftX = toImage(cam->worldToScreenPoint({-1, 0, 0}), 270, 480).first;
    const int rightX = toImage(cam->worldToScreenPoint({1, 0, 0}), 270, 480).first;

    placeAt(-1);
    testing_support::frame(rt);
    PngImage img = shoot(270, 480);
    EXPECT_EQ(img.at(leftX, 240), kRed);
    EXPECT_EQ(img.at(rightX, 240), kSky);

    placeAt(1);
    // No frame runs between the edit and this shot: drawing itself has to notice that the mesh
    // changed. The same goes for the renderer disabled below.
    img = shoot(270, 480);
    EXPECT_EQ(img.at(leftX, 240), kSky);
    EXPECT_EQ(img.at(rightX, 240), kRed);

    shape->getComponent<engine::MeshRenderer>()->setEnabled(false);
    img = shoot(270, 480);
    EXPECT_EQ(img.at(rightX, 240), kSky);
}

TEST_F(HeadlessRender, LinesParticlesAndTextShowUp) {
    testing_support::loadScene(rt, R"({"nodes": [
      {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "backgroundColor": [0.2, 0.4, 0.8, 1]}]},
      {"name": "Line", "components": [{"type": "LineRenderer", "positions": [[-3, -1, 0], [3, -1, 0]],
                                       "width": 0.2, "color": [0, 0, 0, 1]}]},
      {"name": "Burst", "position": [0, 1, 0], "components": [{"type": "ParticleSystem", "count": 30, "speed": 0.5,
                                       "lifetime": 5, "gravity": 0, "size": 0.3, "color": [1, 1, 0, 1]}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0.1], "anchorMax": [0.5, 0.1], "sizeOffset": [800, 160]},
          {"type": "Text", "text": "LEVEL12", "fontSize": 120, "color": [1, 1, 1, 1]}]}]}
    ]})");
    // Started before the frame, so that there are particles to draw. With a slow speed, no gravity
    // and a lifetime of 5 they are still close to the node when the picture is taken.
    rt.scene()->find("Burst")->getComponent<engine::ParticleSystem>()->play();
    testing_support::frame(rt);
    const PngImage img = shoot(270, 480);
    auto* cam = engine::Camera::main(*rt.scene());

    const auto [lx, ly] = toImage(cam->worldToScreenPoint({0.7f, -1, 0}), 270, 480);
    EXPECT_EQ(img.at(lx, ly), kBlack) << "on the line";
    // The line's width of 0.2 is about 17 pixels at this distance, 8 on each side of its middle,
    // so 10 up is just clear of it.
    EXPECT_EQ(img.at(lx, ly - 10), kSky) << "above the line";

    // Counts the pixels that satisfy `pred` in a rectangle whose right and lower ends, x1 and y1,
    // are left out.
    auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(img.at(x, y)) ? 1 : 0;
        return n;
    };
    const auto [bx, by] = toImage(cam->worldToScreenPoint({0, 1, 0}), 270, 480);
    EXPECT_GT(count(bx - 30, by - 30, bx + 30, by + 30, [](Pixel p) { return p.r > 200 && p.g > 200 && p.b < 100; }), 20)
        << "yellow particles near the burst";
    // The label's box is 200 x 40 image pixels around (135, 432); glyphs cover part of it.
    const int white = count(35, 412, 235, 452, [](Pixel p) { return p.r > 240 && p.g > 240 && p.b > 240; });
    EXPECT_GT(white, 300);
    // The box holds 8000 pixels. More than 300 white ones show that glyphs were drawn, and fewer
    // than 4000 that they are letters and not a filled block.
    EXPECT_LT(white, 200 * 40 / 2);
}

TEST_F(HeadlessRender, ARopeIsDrawnAsACordThroughItsPoints) {
    // A rope 2 long, straight down from its node to a held ball, across the middle of the view.
    testing_support::loadScene(rt, R"({"nodes": [
  {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "backgroundColor": [0.2, 0.4, 0.8, 1]}]},
  {"name": "Ball", "position": [0, -1, 0], "components": [
    {"type": "RigidBody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.05}]},
  {"name": "Rope", "position": [0, 1, 0], "components": [
    {"type": "Rope", "ball": "Ball", "length": 2, "segments": 8},
    {"type": "RopeRenderer", "thickness": 0.2, "material": {"color": [1, 0, 0, 1], "unlit": true}}]}]})");
    // Shot on purpose without a frame: the rope has no simulated points yet and must draw nothing.
    const PngImage before = shoot(270, 480);
    EXPECT_EQ(before.at(135, 240), kSky) << "nothing before the rope is first simulated";

    for (int i = 0; i < 5; ++i) testing_support::frame(rt);
    const PngImage img = shoot(270, 480);
    auto* cam = engine::Camera::main(*rt.scene());
    // The held ball is exactly the rope's length below its node, so the cord hangs taut along x =
    // 0 from y = 1 to -1, and these heights all lie on it. It is about 17 pixels thick, so 12
    // pixels from its middle is sky.
    for (float y : {-0.8f, -0.3f, 0.2f, 0.7f}) {
        const auto [x, py] = toImage(cam->worldToScreenPoint({0, y, 0}), 270, 480);
        EXPECT_EQ(img.at(x, py), kRed) << "at height " << y;
        EXPECT_EQ(img.at(x + 12, py), kSky) << "beside it, at height " << y;
    }
}

TEST_F(HeadlessRender, RoundBodiesKeepTheirOutlineRoundAtTheSizeTheyAreDrawn) {
    // A ball of radius 1 at 5, 40 and 80 in front of the camera: the far ones are drawn with
    // fewer faces, none of them visibly short of a disc (with three times the half pixel of
    // straying allowed, the one at 80 covers 95% of it).
    testing_support::loadScene(rt, R"({"nodes": [
      {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "backgroundColor": [0.2, 0.4, 0.8, 1]}]},
      {"name": "Ball", "scale": [2, 2, 2], "components": [{"type": "MeshHolder", "mesh": "sphere"},
        {"type": "MeshRenderer", "material": {"color": [1, 0, 0, 1], "unlit": true}}]}
    ]})");
    engine::Node* ball = rt.scene()->find("Ball");
    for (const float distance : {5.0f, 40.0f, 80.0f}) {
        // The camera stands at z = -5, so this puts the ball's centre `distance` in front of it.
        ball->setPosition({0, 0, distance - 5.0f});
        testing_support::frame(rt);
        const PngImage img = shoot(540, 960);
        // Counts pure red only; a pixel mixed with the sky at the rim would not count.
        int red = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) red += img.at(x, y) == kRed ? 1 : 0;
        // The outline of a ball seen from `distance`: half the 960 pixels span tan(30 degrees).
        const float pixels = 480.0f / std::tan(0.5236f) * std::tan(std::asin(1.0f / distance));
        // Sight lines touch the ball at a tangent, hence the asin: the radius is about 170 pixels
        // at distance 5 but only 10.4 at 80, a disc of some 339 pixels. There the lower limit of
        // 0.97 asks for 329 red ones, so a few lost at the rim already fail the test.
        const float disc = 3.14159265f * pixels * pixels;
        EXPECT_GT(static_cast<float>(red) / disc, 0.97f) << "at " << distance;
        EXPECT_LT(static_cast<float>(red) / disc, 1.01f) << "at " << distance;
    }
}

} // namespace
