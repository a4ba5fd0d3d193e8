// A screenshot of the drawn-legs stage from the executable: the legs' colour shows where the
// traced legs are, and nowhere before a stroke is drawn.

#include "drawn/PanelStroke.h"
#include "render/StageShot.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Pixel;
using testing_support::StageShot;

// The leg template's unlit colour (0.93, 0.16, 0.55) in bytes.
const Pixel kLegColour{237, 41, 140, 255};

StageShot shoot(const std::string& input, int frames) {
    StageShot shot = testing_support::shootStage("draw_walker", input, frames, "MainCamera.Camera,StartPoint,EndPoint");
    EXPECT_EQ(shot.status, 0) << shot.err;
    return shot;
}

TEST(DrawWalkerScreenshot, TheLegsColourShowsAlongTheDrawnLeg) {
    const StageShot shot = shoot(drawn_test::kGoodStroke, 300);
    ASSERT_EQ(shot.image.width, 540);

    // Along the outer half of the left leg, from its start anchor to its end anchor.
    const common::Vec3 start = shot.position("StartPoint");
    const common::Vec3 end = shot.position("EndPoint");
    int seen = 0, samples = 0;
    for (float t = 0.5f; t <= 1.0f; t += 0.1f, ++samples) {
        const common::Vec3 p = shot.pixelOf(common::Vec3::lerp(start, end, t), "MainCamera");
        seen += testing_support::colourNear(shot.image, static_cast<int>(p.x), static_cast<int>(p.y), kLegColour);
    }
    EXPECT_GE(seen, samples - 1) << seen << " of " << samples << " points of the leg show its colour";
}

TEST(DrawWalkerScreenshot, BeforeAnyStrokeTheLegsColourIsNowhere) {
    const StageShot shot = shoot("", 60);
    ASSERT_EQ(shot.image.width, 540);
    for (int y = 0; y < shot.image.height; ++y)
        for (int x = 0; x < shot.image.width; ++x)
            ASSERT_FALSE(testing_support::colourNear(shot.image, x, y, kLegColour, 0)) << "at " << x << ", " << y;
}

} // namespace
