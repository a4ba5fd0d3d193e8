// A screenshot of the drawn-legs stage from the executable: the legs' colour shows where the
// traced legs are, and nowhere before a stroke is drawn.

#include "drawn/PanelStroke.h"
#include "stages/StageShot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testing_support::Pixel;

constexpr int kWidth = 540, kHeight = 960;
constexpr const char* kWatch = "MainCamera,StartPoint,EndPoint";
// The leg template's unlit colour (0.93, 0.16, 0.55) in bytes.
const Pixel kLegColour{237, 41, 140, 255};

bool isLegColour(const Pixel& p) {
    return std::abs(p.r - kLegColour.r) <= 3 && std::abs(p.g - kLegColour.g) <= 3 && std::abs(p.b - kLegColour.b) <= 3;
}

TEST(DrawWalkerScreenshot, TheLegsColourShowsAlongTheDrawnLeg) {
    const auto shot = testing_support::shootStage("draw_walker", drawn_test::kGoodStroke, 300, kWatch);
    ASSERT_EQ(shot.status, 0) << shot.err;
    ASSERT_EQ(shot.image.width, kWidth);

    // Along the outer half of the left leg, from its start anchor to its end anchor.
    const common::Vec3 start = shot.pos("StartPoint");
    const common::Vec3 end = shot.pos("EndPoint");
    int seen = 0, samples = 0;
    for (float t = 0.5f; t <= 1.0f; t += 0.1f, ++samples) {
        const auto at = testing_support::projectToImage(shot.pos("MainCamera"), shot.rot("MainCamera"),
                                                        common::Vec3::lerp(start, end, t), kWidth, kHeight);
        seen += testing_support::countNear(shot.image, at, 5, isLegColour) > 0;
    }
    EXPECT_GE(seen, samples - 1) << seen << " of " << samples << " points of the leg show its colour";
}

TEST(DrawWalkerScreenshot, BeforeAnyStrokeTheLegsColourIsNowhere) {
    const auto shot = testing_support::shootStage("draw_walker", "", 60, kWatch);
    ASSERT_EQ(shot.status, 0) << shot.err;
    ASSERT_EQ(shot.image.width, kWidth);
    for (int y = 0; y < shot.image.height; ++y)
        for (int x = 0; x < shot.image.width; ++x)
            ASSERT_FALSE(isLegColour(shot.image.at(x, y))) << "at " << x << ", " << y;
}

} // namespace
