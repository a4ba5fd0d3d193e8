// A screenshot of the drawn-legs stage from the executable: the legs' colour shows where the
// traced legs are, and nowhere before a stroke is drawn.

#include "drawn/PanelStroke.h"
#include "render/StageScreenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testing_support::Pixel;

// The leg template's unlit colour (0.93, 0.16, 0.55) in bytes.
const Pixel kLegColour{237, 41, 140, 255};

bool isLegColour(const Pixel& p) {
    return std::abs(p.r - kLegColour.r) <= 3 && std::abs(p.g - kLegColour.g) <= 3 && std::abs(p.b - kLegColour.b) <= 3;
}

testing_support::StageShot shoot(const std::string& input, int frames) {
    return testing_support::shootStage("draw_walker", input, frames, "MainCamera,StartPoint,EndPoint");
}

TEST(DrawWalkerScreenshot, TheLegsColourShowsAlongTheDrawnLeg) {
    const auto shot = shoot(drawn_test::kGoodStroke, 300);
    ASSERT_EQ(shot.image.width, testing_support::kShotWidth);
    const testing_support::TracedView view(shot.last, "MainCamera");

    // Along the outer half of the left leg, from its start anchor to its end anchor.
    const common::Vec3 start = testing_support::tracedPosition(shot.last, "StartPoint");
    const common::Vec3 end = testing_support::tracedPosition(shot.last, "EndPoint");
    int seen = 0, samples = 0;
    for (float t = 0.5f; t <= 1.0f; t += 0.1f, ++samples)
        seen += testing_support::colourNear(shot.image, view.pixelOf(common::Vec3::lerp(start, end, t)), 5, isLegColour);
    EXPECT_GE(seen, samples - 1) << seen << " of " << samples << " points of the leg show its colour";
}

TEST(DrawWalkerScreenshot, BeforeAnyStrokeTheLegsColourIsNowhere) {
    const auto shot = shoot("", 60);
    ASSERT_EQ(shot.image.width, testing_support::kShotWidth);
    for (int y = 0; y < shot.image.height; ++y)
        for (int x = 0; x < shot.image.width; ++x)
            ASSERT_FALSE(isLegColour(shot.image.at(x, y))) << "at " << x << ", " << y;
}

} // namespace
