// A screenshot of the climb in mid-play from the executable: the climber's banana yellow is
// where its traced body parts are, and nowhere else on the screen.

#include "stages/PlayThrough.h"
#include "stages/StageShot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using common::Vec3;
using testing_support::ImagePoint;
using testing_support::Pixel;

constexpr int kWidth = 540, kHeight = 960;

// The climber's lit yellow (0.98, 0.84, 0.2): green close to red, hardly any blue. The
// arrow's orange has too little green, the wall and the holds too much blue.
bool isClimberYellow(const Pixel& p) {
    if (p.r < 110 || p.b > 70) return false;
    const float greenShare = static_cast<float>(p.g) / static_cast<float>(p.r);
    return greenShare > 0.75f && greenShare < 0.95f;
}

TEST(ClimbScreenshot, MidClimbTheClimbersYellowIsWhereItsBodyIsAndNowhereElse) {
    // Hanging from the second hold while aiming the next leap.
    const std::string script = stage_test::readScript("climb", "clear").text;
    const auto shot = testing_support::shootStage(
        "climb", script, 170, "Main Camera,Climber,Head,Pelvis,ArmR,HandR,ArmL,HandL,LegR,FootR,LegL,FootL");
    ASSERT_EQ(shot.status, 0) << shot.err;
    ASSERT_EQ(shot.image.width, kWidth);
    ASSERT_GT(shot.pos("Climber").y, 4.0f) << "up on the wall";

    // The chest, the hips, the head and the middle of each leg and arm.
    const std::vector<Vec3> parts = {
        shot.pos("Climber"),
        shot.pos("Pelvis"),
        shot.pos("Head"),
        Vec3::lerp(shot.pos("LegR"), shot.pos("FootR"), 0.5f),
        Vec3::lerp(shot.pos("LegL"), shot.pos("FootL"), 0.5f),
        Vec3::lerp(shot.pos("ArmR"), shot.pos("HandR"), 0.5f),
        Vec3::lerp(shot.pos("ArmL"), shot.pos("HandL"), 0.5f),
    };
    int seen = 0;
    int left = kWidth, right = 0, top = kHeight, bottom = 0;
    for (const Vec3& p : parts) {
        const ImagePoint at =
            testing_support::projectToImage(shot.pos("Main Camera"), shot.rot("Main Camera"), p, kWidth, kHeight);
        seen += testing_support::countNear(shot.image, at, 6, isClimberYellow) > 0;
        left = std::min(left, at.x), right = std::max(right, at.x), top = std::min(top, at.y),
        bottom = std::max(bottom, at.y);
    }
    EXPECT_GE(seen, static_cast<int>(parts.size()) - 1) << seen << " of " << parts.size() << " parts show the yellow";

    // Outside the figure (its parts' box, widened by a limb's thickness) there is none.
    constexpr int kMargin = 40;
    int stray = 0;
    for (int y = 0; y < shot.image.height; ++y)
        for (int x = 0; x < shot.image.width; ++x)
            if ((x < left - kMargin || x > right + kMargin || y < top - kMargin || y > bottom + kMargin) &&
                isClimberYellow(shot.image.at(x, y)))
                ++stray;
    EXPECT_EQ(stray, 0);
}

} // namespace
