// The fire-sphere stage played through the executable's command line.

#include "stages/PlayThrough.h"
#include "stages/StageShot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using common::Vec3;
using stage_test::PlayThrough;

// "Bullet*" counts the shots: every shot is a copy of the resource and keeps its name.
int shotsAt(const PlayThrough& run, int step) { return run.steps[step - 1]["objects"]["Bullet*"]["count"].get<int>(); }
int sphereCheck(const PlayThrough& run, int step) { return run.field(step, "FireSphere", "FireSphere", "check").get<int>(); }
int down(const PlayThrough& run, int step) { return run.field(step, "Tally", "TargetTally", "down").get<int>(); }

TEST(FireSphereScenario, AHoldFiresAStrongShotInItsFirstStepAndOneEveryTenStepsAfter) {
    // Down at frame 30 and held, then lifted at frame 110.
    const PlayThrough run = stage_test::playStage("fire_sphere", "30 down 540 400\n110 up\n", 140,
                                                  "Bullet,Bullet*,FireSphere.FireSphere,Tally.TargetTally");
    ASSERT_EQ(run.status, 0) << run.err;
    int first = 0;
    while (first < static_cast<int>(run.steps.size()) && shotsAt(run, first + 1) == 0) ++first;
    ++first;
    ASSERT_LE(first, static_cast<int>(run.steps.size())) << "no shot";
    // The hold's first step fired: no earlier step saw the finger down.
    for (int s = 1; s < first; ++s) ASSERT_EQ(sphereCheck(run, s), 0) << s;
    // Then one shot every ten steps: each step that fires ends with the rest turn (check 0),
    // the nine between keep the finger's 1.
    for (int k = 0; k < 4; ++k) {
        const int shot = first + 10 * k;
        EXPECT_EQ(shotsAt(run, shot), k + 1) << shot;
        EXPECT_EQ(sphereCheck(run, shot), 0) << shot;
        for (int s = shot + 1; s < shot + 10; ++s) {
            EXPECT_EQ(shotsAt(run, s), k + 1) << s;
            EXPECT_EQ(sphereCheck(run, s), 1) << s;
        }
    }
    // The first shot is a strong one: some 50 units a second along the sphere's facing.
    const Vec3 flight = (run.pos(first + 2, "Bullet") - run.pos(first + 1, "Bullet")) / 0.02f;
    EXPECT_GT(flight.z, 40.0f);
    // The release (frame 110, step 92) fires the weak shot in the step after it.
    const int weak = 93;
    ASSERT_EQ(sphereCheck(run, weak - 1), 1);
    EXPECT_EQ(shotsAt(run, weak), shotsAt(run, weak - 1) + 1);
    EXPECT_EQ(sphereCheck(run, weak), 0);
}

TEST(FireSphereScenario, AimedLeftAndRightItKnocksDownThreeFiguresBeforeTheGate) {
    const PlayThrough run = stage_test::playScript("fire_sphere", "clear", "Target,FireSphere,Tally.TargetTally");
    ASSERT_EQ(run.status, 0) << run.err;
    const int cleared = run.firstLogged("analytics event Clear_Stage1");
    ASSERT_GT(cleared, 0);
    EXPECT_EQ(down(run, cleared), 3);
    // It kept pace: only z moved, and it stayed within a few units of its start offset.
    EXPECT_EQ(run.pos(cleared, "FireSphere").x, 0.0f);
    EXPECT_NEAR(run.pos(cleared, "Target").z - run.pos(cleared, "FireSphere").z, 7.0f, 2.0f);
    EXPECT_EQ(run.firstLogged("analytics event Start_Stage2"), cleared + 69);
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
}

TEST(FireSphereScenario, WithTooFewDownTheTargetGetsThroughTheGate) {
    const PlayThrough run = stage_test::playScript("fire_sphere", "lose", "Target,Tally.TargetTally");
    ASSERT_EQ(run.status, 0) << run.err;
    const int lost = run.firstLogged("analytics event FailFall_Stage1");
    ASSERT_GT(lost, 0);
    EXPECT_LT(down(run, lost), 3);
    // The truck's bed reaches 2.1 ahead of it; the gate's trigger is a unit deep at z 38.
    EXPECT_NEAR(run.pos(lost, "Target").z + 2.1f, 37.5f, 0.2f) << "at the gate";
    EXPECT_EQ(run.firstLogged("analytics event Start_Stage1", lost), lost + 170);
    EXPECT_EQ(run.countLogged("analytics event Clear_Stage1"), 0);
}

TEST(FireSphereScreenshot, MidPlayTheSpheresOrangeShowsWhereItIs) {
    constexpr int kWidth = 540, kHeight = 960;
    const auto shot = testing_support::shootStage("fire_sphere", "30 down 540 400\n120 move 510 400\n", 150,
                                                  "Main Camera,FireSphere,Target");
    ASSERT_EQ(shot.status, 0) << shot.err;
    ASSERT_EQ(shot.image.width, kWidth);
    // The sphere's unlit orange (0.95, 0.35, 0.08) in bytes.
    auto orange = [](const testing_support::Pixel& p) {
        return std::abs(p.r - 242) <= 3 && std::abs(p.g - 89) <= 3 && std::abs(p.b - 20) <= 3;
    };
    auto pixelOf = [&](Vec3 world) {
        return testing_support::projectToImage(shot.pos("Main Camera"), shot.rot("Main Camera"), world, kWidth, kHeight);
    };
    EXPECT_GT(testing_support::countNear(shot.image, pixelOf(shot.pos("FireSphere")), 3, orange), 0);
    EXPECT_EQ(testing_support::countNear(shot.image, pixelOf(shot.pos("Target")), 3, orange), 0);
}

} // namespace
