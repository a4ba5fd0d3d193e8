// The banana stage played through the executable's command line.

#include "stages/PlayThrough.h"
#include "stages/StageShot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using common::Vec3;
using stage_test::PlayThrough;

constexpr const char* kWatch = "Banana,Hips,Stick,Banana.BananaController";

int controller(const PlayThrough& run, int step, const char* field) {
    return run.field(step, "Banana", "BananaController", field).get<int>();
}

// The first step at which the controller's field has that value, or -1.
int firstWith(const PlayThrough& run, const char* field, int value) {
    for (int s = 1; s <= static_cast<int>(run.steps.size()); ++s)
        if (controller(run, s, field) == value) return s;
    return -1;
}

Vec3 stickUp(const PlayThrough& run, int step) { return run.rot(step, "Stick") * Vec3::up(); }

// How far up the stick, and how far from its axis, a point is.
float alongStick(const PlayThrough& run, int step, Vec3 p) {
    return Vec3::dot(p - run.pos(step, "Stick"), stickUp(run, step));
}
float offStick(const PlayThrough& run, int step, Vec3 p) {
    const Vec3 d = p - run.pos(step, "Stick");
    return (d - stickUp(run, step) * Vec3::dot(d, stickUp(run, step))).length();
}

TEST(BananaScenario, JumpsGrabsTheStickClimbsWhileHeldAndIsFlungOntoTheGoal) {
    const PlayThrough run = stage_test::playScript("banana", "clear", kWatch);
    ASSERT_EQ(run.status, 0) << run.err;

    // Running, then the jump: off the track while still running forward.
    const int jump = [&] {
        for (int s = 1; s <= static_cast<int>(run.steps.size()); ++s)
            if (run.pos(s, "Banana").y > 0.05f) return s;
        return -1;
    }();
    ASSERT_GT(jump, 60);
    EXPECT_NEAR(run.pos(jump - 1, "Banana").z - run.pos(jump - 11, "Banana").z, 2.0f, 1e-3f) << "0.2 a step";
    EXPECT_GT(run.pos(jump + 5, "Banana").z - run.pos(jump, "Banana").z, 5 * 0.2f) << "running on in the air";

    // The grab, and the climb while the finger stays down.
    const int grab = firstWith(run, "isClimb", 1);
    ASSERT_GT(grab, jump);
    const int letGo = firstWith(run, "isCheck", 3);
    ASSERT_GT(letGo, grab + 20);
    const float from = alongStick(run, grab + 2, run.pos(grab + 2, "Banana"));
    const float to = alongStick(run, letGo - 2, run.pos(letGo - 2, "Banana"));
    EXPECT_NEAR(to - from, 0.007f * static_cast<float>(letGo - grab - 4), 0.01f);
    EXPECT_LT(offStick(run, letGo - 1, run.pos(letGo - 1, "Hips")), 0.5f) << "hanging on";

    // The release: every body flies off the stick, forward and up.
    EXPECT_GT(offStick(run, letGo + 30, run.pos(letGo + 30, "Hips")), 3.0f);
    EXPECT_GT(run.pos(letGo + 30, "Hips").z - run.pos(letGo, "Hips").z, 4.0f);
    EXPECT_GT(run.pos(letGo + 15, "Hips").y, run.pos(letGo, "Hips").y + 1.0f);

    // It lands on the goal: the stage is cleared, and replayed a level up.
    const int cleared = run.firstLogged("analytics event Clear_Stage1");
    ASSERT_GT(cleared, letGo);
    EXPECT_EQ(run.firstLogged("analytics event Start_Stage2"), cleared + 69);
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
    EXPECT_EQ(run.countLogged("analytics event FailFall_Stage1"), 0);
}

TEST(BananaScenario, HangingOnTooLongTopplesTheCharacterIntoTheFallZone) {
    const PlayThrough run = stage_test::playScript("banana", "lose", kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int fell = run.firstLogged("analytics event FailFall_Stage1");
    ASSERT_GT(fell, firstWith(run, "isClimb", 1));
    EXPECT_LT(run.pos(fell, "Hips").y, -8.0f) << "carried down with the stick";
    EXPECT_EQ(run.firstLogged("analytics event Start_Stage1", fell), fell + 170);
    EXPECT_EQ(run.countLogged("analytics event Clear_Stage1"), 0);
    EXPECT_TRUE(run.prefs.is_null() || run.prefs.value("SLevel", 1) == 1) << run.prefs;
}

TEST(BananaScreenshot, MidClimbTheCharactersYellowShowsOnTheStick) {
    constexpr int kWidth = 540, kHeight = 960;
    const auto shot = testing_support::shootStage("banana", "100 down 540 900\n", 140,
                                                  "Main Camera,Hips,Head,Stick,Banana.BananaController");
    ASSERT_EQ(shot.status, 0) << shot.err;
    ASSERT_EQ(shot.image.width, kWidth);
    ASSERT_EQ(shot.last().at("Banana").at("BananaController").at("isClimb"), 1) << "on the stick";
    // The figure's lit yellow (0.95, 0.75, 0.2): red strongest, green close behind, little blue.
    auto yellow = [](const testing_support::Pixel& p) {
        return p.r > 120 && p.g > 0.65 * p.r && p.g < 0.9 * p.r && p.b < 0.35 * p.r;
    };
    auto pixelOf = [&](Vec3 world) {
        return testing_support::projectToImage(shot.pos("Main Camera"), shot.rot("Main Camera"), world, kWidth, kHeight);
    };
    for (const char* part : {"Hips", "Head"})
        EXPECT_GT(testing_support::countNear(shot.image, pixelOf(shot.pos(part)), 4, yellow), 0) << part;
    // And not in the sky well above the stick's top.
    EXPECT_EQ(testing_support::countNear(shot.image, pixelOf(shot.pos("Stick") + Vec3{0, 12, 0}), 4, yellow), 0);
}

} // namespace
