// A screenshot of the trampoline jumper mid-play, from the executable: the banana's yellow
// shows where the traced figure is, and nowhere else.

#include "stages/PlayThrough.h"
#include "stages/StageShot.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Pixel;

constexpr int kWidth = 540, kHeight = 960;

// The banana's yellow under any of the scene's light: nothing else in the stage is near it
// (the pillars and the ring lack its green, the trampolines and the sea are blue).
bool isBananaYellow(const Pixel& p) { return p.r >= 150 && p.g >= 110 && p.b <= 100 && p.g >= p.b + 60; }

TEST(JumperScreenshot, MidFlightTheBananasYellowShowsWhereTheFigureIs) {
    // In the air between the second and third trampolines, steered right past the pillar.
    const auto shot =
        testing_support::shootStage("jumper", stage_test::readScript("jumper", "clear").text, 250, "Main Camera,bananax");
    ASSERT_EQ(shot.status, 0) << shot.err;
    ASSERT_EQ(shot.image.width, kWidth);
    ASSERT_GT(shot.pos("bananax").z, 10.5f) << "past the second trampoline";

    const auto at = testing_support::projectToImage(shot.pos("Main Camera"), shot.rot("Main Camera"),
                                                    shot.pos("bananax"), kWidth, kHeight);
    const int near = testing_support::countNear(shot.image, at, 90, isBananaYellow);
    const int all = testing_support::countNear(shot.image, {kWidth / 2, kHeight / 2}, kHeight, isBananaYellow);
    EXPECT_GT(near, 1000) << "around " << at.x << ", " << at.y;
    EXPECT_GE(near, all * 95 / 100) << near << " of " << all << " yellow pixels at the figure";
}

} // namespace
