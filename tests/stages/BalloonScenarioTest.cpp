// The balloon stages played through the executable's command line.

#include "stages/PlayThrough.h"

#include <gtest/gtest.h>

namespace {

using common::Vec3;
using stage_test::dragTo;
using stage_test::playStage;

constexpr const char* kWatch = "Balloon,Hips,Balloon.BalloonControllerx";

int field(const stage_test::PlayThrough& run, int step, const char* name) {
    return run.field(step, "Balloon", "BalloonControllerx", name).get<int>();
}

TEST(BalloonxScenario, HeldUpItClimbsToTheCeilingThenAReleaseDropsTheRiderIntoTheSea) {
    const auto run = playStage("balloon_x", "0 down 540 400\n" + dragTo(1, 0, 1) + "400 up\n", 700, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GE(run.steps.size(), 580u);

    // Straight up: 0.09 forward and 0.05 up per step until y passes 6, then level.
    int climbing = 0;
    int passed = -1;
    for (int s = 4; s <= 300; ++s) {
        const Vec3 d = run.pos(s, "Balloon") - run.pos(s - 1, "Balloon");
        EXPECT_NEAR(d.z, 0.09f, 1e-4f) << "step " << s;
        EXPECT_NEAR(d.x, 0.0f, 1e-5f) << "step " << s;
        if (passed < 0) {
            EXPECT_NEAR(d.y, 0.05f, 1e-4f) << "step " << s;
            ++climbing;
            if (run.pos(s, "Balloon").y > 6.0f) passed = s;
        } else {
            EXPECT_NEAR(d.y, 0.0f, 1e-5f) << "step " << s;
        }
    }
    EXPECT_GT(climbing, 50);
    EXPECT_LT(run.pos(passed, "Balloon").y, 6.05f);

    // The release bursts it where it is; the rider falls into the sea's fall zone.
    const int release = 334; // frame 400
    EXPECT_EQ(field(run, release + 2, "check"), 2);
    EXPECT_EQ(run.pos(release + 40, "Balloon"), run.pos(release + 2, "Balloon"));
    int failed = -1;
    for (int s = release; s < static_cast<int>(run.steps.size()) && failed < 0; ++s)
        if (field(run, s, "isFail") == 1) failed = s;
    ASSERT_GT(failed, release) << "no failure recorded";
    EXPECT_LT(run.pos(failed, "Hips").y, -1.0f) << "the rider reached the sea";

    // 149 steps after the failure the stage is back as it started, at the same level.
    EXPECT_EQ(run.firstLogged("scene 'balloon_x' loaded"), 0);
    const int reload = failed + 149;
    EXPECT_EQ(field(run, reload, "isFail"), 150);
    EXPECT_EQ(field(run, reload + 1, "isFail"), 0);
    EXPECT_EQ(run.pos(reload + 1, "Balloon"), (Vec3{-0.26f, 3.33f, 0.0f}));
    EXPECT_TRUE(run.prefs.is_null() || run.prefs.value("SLevel", 1) == 1);
}

TEST(BalloonxScenario, ReleasedOverTheGoalPlatformTheRiderLandsAndTheStageClears) {
    // At the start height, around the third spike on the right; let go over the platform.
    const auto run = playStage("balloon_x", "0 down 540 400\n" + dragTo(1, 0, 0) + dragTo(400, 1, 0) + dragTo(472, 0, 0) +
                                                "860 up\n",
                               1000, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    int cleared = -1;
    for (int s = 1; s <= static_cast<int>(run.steps.size()) && cleared < 0; ++s)
        if (field(run, s, "isGoal") == 1) cleared = s;
    ASSERT_GT(cleared, 0) << "no clear recorded";
    EXPECT_GT(run.pos(cleared, "Hips").z, 61.0f) << "over the goal platform";
    // The clear shows the character on the platform, not falling past it into the sea.
    const Vec3 landed = run.pos(cleared + 60, "Hips");
    EXPECT_GT(landed.z, 61.0f);
    EXPECT_LT(landed.z, 71.0f);
    EXPECT_GT(landed.y, -0.5f);
    EXPECT_EQ(field(run, cleared, "isFail"), 0);
    EXPECT_EQ(field(run, cleared + 89, "isGoal"), 90) << "the reload step, 89 steps after the clear";
    EXPECT_EQ(field(run, cleared + 90, "isGoal"), 0) << "the stage again";
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
}

TEST(BalloonxScenario, TheDropTheClearAndTheLandingAreHeardInTheStepsTheyHappen) {
    // Up to the ceiling, over every spike, and let go above the goal platform.
    const auto run = playStage("balloon_x", "0 down 540 400\n" + dragTo(1, 0, 1) + "866 up\n", 1000, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    int release = -1;
    int cleared = -1;
    for (int s = 1; s < static_cast<int>(run.steps.size()); ++s) {
        if (release < 0 && field(run, s, "check") == 1 && field(run, s + 1, "check") == 2) release = s;
        if (cleared < 0 && field(run, s, "isGoal") == 1) cleared = s;
    }
    ASSERT_GT(release, 0);
    ASSERT_GT(cleared, release);
    // The release bursts the balloon in the frame after this step (as the log counts it), so
    // the trace shows the burst from the next step on.
    EXPECT_EQ(run.firstSound("Pop"), release);
    EXPECT_EQ(run.firstSound("Clear"), cleared) << "the rider falls into the goal";
    const int landed = run.firstSound("Hit", release);
    ASSERT_GT(landed, cleared) << "and then onto the platform under it";
    EXPECT_GT(run.pos(landed, "Hips").z, 61.0f);
    EXPECT_LT(run.pos(landed, "Hips").y, 0.6f);
    EXPECT_EQ(run.firstSound("Hit"), landed) << "silent on the way";
    EXPECT_EQ(run.firstSound("Fail"), -1);
}

// The plain balloon ends through the stage core's goal and spikes.
constexpr const char* kPlainWatch = "Balloon,Hips,Player.PlayerController,CM vcam1,CM vcam3";

int player(const stage_test::PlayThrough& run, int step, const char* name) {
    return run.field(step, "Player", "PlayerController", name).get<int>();
}

int firstStepWith(const stage_test::PlayThrough& run, const char* name, int value) {
    for (int s = 1; s <= static_cast<int>(run.steps.size()); ++s)
        if (player(run, s, name) == value) return s;
    return -1;
}

TEST(BalloonScenario, ATapSetsItDriftingStraightIntoTheFirstSpike) {
    const auto run = playStage("balloon", "0 down 540 400\n1 up\n", 700, kPlainWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int s = 2; s <= 300; ++s) {
        const Vec3 d = run.pos(s, "Balloon") - run.pos(s - 1, "Balloon");
        EXPECT_NEAR(d.z, 0.07f, 1e-4f) << "step " << s;
        EXPECT_NEAR(d.x, 0.0f, 1e-5f) << "step " << s;
        EXPECT_NEAR(d.y, 0.0f, 1e-5f) << "step " << s;
    }
    const int hit = firstStepWith(run, "isDead", 1);
    ASSERT_GT(hit, 0) << "no hit recorded";
    EXPECT_NEAR(run.pos(hit, "Balloon").z, 24.2f, 0.5f) << "at the first spike";
    EXPECT_EQ(run.firstLogged("analytics event FailHit_Stage1"), hit);
    EXPECT_FALSE(run.steps[hit - 1]["objects"]["CM vcam1"]["active"].get<bool>());
    EXPECT_TRUE(run.steps[hit - 1]["objects"]["CM vcam3"]["active"].get<bool>());
    EXPECT_EQ(player(run, hit + 199, "isDead"), 200) << "the reload step, 199 steps after the hit";
    EXPECT_EQ(player(run, hit + 200, "isDead"), 0) << "the stage again";
}

TEST(BalloonScenario, SteeredPastTheSpikeAndLetGoItKeepsItsLastReadingToTheGoal) {
    // A drag right, back to the middle, and let go: the centred reading steers on.
    const auto run = playStage("balloon", "0 down 540 400\n" + dragTo(1, 0.5f, 0) + dragTo(80, 0, 0) + "90 up\n",
                               1200, kPlainWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const Vec3 d = run.pos(30, "Balloon") - run.pos(29, "Balloon");
    EXPECT_NEAR(d.x, 0.025f, 1e-4f) << "0.05 a step per unit of joystick";
    EXPECT_NEAR(d.z, 0.07f, 1e-4f);
    for (int s = 100; s <= 300; ++s)
        EXPECT_EQ(run.pos(s, "Balloon").x, run.pos(99, "Balloon").x) << "straight on after the release; step " << s;
    EXPECT_EQ(player(run, 100, "isTouch"), 1);
    const int cleared = firstStepWith(run, "isGoal", 1);
    ASSERT_GT(cleared, 0) << "no clear recorded";
    EXPECT_EQ(firstStepWith(run, "isDead", 1), -1);
    EXPECT_EQ(run.firstLogged("analytics event Clear_Stage1"), cleared);
    EXPECT_EQ(run.firstLogged("analytics event Start_Stage2"), cleared + 69);
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
}

// Flown low, the rider strikes the goal platform's front: a crash into the sea, not a clear.
TEST(BalloonxScenario, StrikingTheGoalPlatformsFrontIsACrashNotAClear) {
    const auto run = playStage("balloon_x", "0 down 540 400\n" + dragTo(1, 0, -1) + "860 up\n", 1000, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    int failed = -1;
    for (int s = 1; s <= static_cast<int>(run.steps.size()) && failed < 0; ++s)
        if (field(run, s, "isFail") == 1) failed = s;
    ASSERT_GT(failed, 0);
    EXPECT_NEAR(run.pos(failed, "Hips").z, 60.5f, 1.0f) << "at the platform's front";
    for (int s = 1; s < failed + 149; ++s) ASSERT_EQ(field(run, s, "isGoal"), 0) << "step " << s;
    EXPECT_TRUE(run.prefs.is_null() || run.prefs.value("SLevel", 1) == 1);
}

// The balloon itself is solid: a spike in its way bursts the stage even where the rider
// hanging below passes under it.
TEST(BalloonScenario, ASpikeInTheBalloonsWayIsAHit) {
    // Left to x = -3, the second spike's line, at the start height: the spike is level with
    // the balloon, a metre above the rider's head.
    const auto run = playStage("balloon", "0 down 540 400\n" + dragTo(1, -0.5f, 0) + dragTo(133, 0, 0) + "140 up\n", 700,
                               kPlainWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int hit = firstStepWith(run, "isDead", 1);
    ASSERT_GT(hit, 0) << "the balloon flew through the spike";
    EXPECT_NEAR(run.pos(hit, "Balloon").z, 38.5f, 0.5f);
    EXPECT_EQ(run.firstLogged("analytics event FailHit_Stage1"), hit);
}

// After a wait long enough for the rider's bodies to fall asleep, the balloon that sets off
// still carries the rider.
TEST(BalloonScenario, AfterAWaitTheRiderStillHangsFromTheBalloon) {
    const auto run = playStage("balloon", "300 down 540 400\n301 up\n", 560, kPlainWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const Vec3 hanging = run.pos(240, "Hips") - run.pos(240, "Balloon");
    ASSERT_GT(run.pos(450, "Balloon").z, 10.0f) << "drifting";
    for (int s = 260; s <= 450; s += 10)
        EXPECT_LT(Vec3::distance(run.pos(s, "Hips") - run.pos(s, "Balloon"), hanging), 0.3f) << "step " << s;
}

} // namespace
