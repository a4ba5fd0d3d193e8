// The chair stages played through the executable's command line.

#include "stages/PlayThrough.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using common::Vec3;
using stage_test::playStage;

constexpr const char* kWatch = "Chair,Seat,Hips,Player.PlayerController";

int player(const stage_test::PlayThrough& run, int step, const char* name) {
    return run.field(step, "Player", "PlayerController", name).get<int>();
}

// A drag from the joystick's spot to the reading (h, v), let go `hold` frames later.
std::string slingshot(long long frame, float h, float v, int hold = 10) {
    std::ostringstream s;
    s << frame << " down 540 400\n" << stage_test::dragTo(frame + 1, h, v) << frame + hold << " up\n";
    return s.str();
}

// The seat's turn in one step, degrees about the world vertical, in -180..180.
float seatTurn(const stage_test::PlayThrough& run, int step) {
    float d = run.rot(step, "Seat").eulerAngles().y - run.rot(step - 1, "Seat").eulerAngles().y;
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

TEST(ChairScenario, DraggedBackAndLetGoItRollsForwardWithoutASpinIntoTheCactus) {
    const auto run = playStage("chair", slingshot(0, 0, -1) + slingshot(130, 0, -1) + slingshot(260, 0, -1), 700,
                               std::string(kWatch) + ",Chair.ChairController");
    ASSERT_EQ(run.status, 0) << run.err;
    // The release frame is frame 10: the push comes in the step after it.
    const int push = 9;
    EXPECT_NEAR(run.pos(push - 1, "Chair").z, 0.0f, 1e-4f);
    EXPECT_NEAR((run.pos(push + 1, "Chair") - run.pos(push, "Chair")).z, 2.5f * 0.02f, 2e-3f) << "5 on a chair of 2";
    const int hit = run.firstLogged("analytics event FailHit_Stage1");
    ASSERT_GT(hit, 225) << "the third push (frame 270, step 225) reaches the cactus";
    for (int s = 2; s < hit; ++s) EXPECT_EQ(seatTurn(run, s), 0.0f) << "no side part, no spin; step " << s;
    EXPECT_NEAR(run.pos(hit, "Chair").z, 8.0f, 0.5f);
    EXPECT_EQ(player(run, hit, "isDead"), 1);
}

TEST(ChairScenario, DraggedRightTheChairGoesLeftAndTheSeatSpinsDownForThreeHundredNinetySteps) {
    const auto run = playStage("chair", slingshot(0, 0.5f, 0), 600, std::string(kWatch) + ",Chair.ChairController");
    ASSERT_EQ(run.status, 0) << run.err;
    int first = -1;
    for (int s = 2; s < 500 && first < 0; ++s)
        if (seatTurn(run, s) != 0.0f) first = s;
    ASSERT_GT(first, 0) << "the seat never turned";
    float expected = -9.9f;
    int turning = 0;
    for (int s = first; s < first + 420; ++s) {
        const float turn = seatTurn(run, s);
        if (turn == 0.0f) break;
        EXPECT_NEAR(turn, expected, 2e-3f) << "step " << s;
        expected *= 0.99f;
        ++turning;
    }
    EXPECT_EQ(turning, 390);
    EXPECT_EQ(run.field(first + 400, "Chair", "ChairController", "rspeed").get<float>(), 0.0f);
    EXPECT_LT(run.pos(first + 100, "Chair").x, -1.0f) << "pushed against the drag";
    EXPECT_NEAR(run.pos(first + 100, "Chair").z, 0.0f, 1e-3f);
}

TEST(ChairScenario, PushedPastTheCactusTheRiderReachesTheGoalWall) {
    std::string script = slingshot(0, 0.4f, -1);
    for (int k = 1; k <= 5; ++k) script += slingshot(130 * k, 0, -1);
    const auto run = playStage("chair", script, 800, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int cleared = run.firstLogged("analytics event Clear_Stage1");
    ASSERT_GT(cleared, 0) << "the goal was not reached";
    EXPECT_EQ(run.firstLogged("analytics event FailHit_Stage1"), -1);
    EXPECT_GT(run.pos(cleared, "Hips").z, 19.0f);
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
}

constexpr const char* kWatchx = "Chair,Seat,Player.PlayerController,Chair.ChiarControllerx";

// Held straight on, the chair is pushed every step, the seat never turns, and the stage no
// longer clears in seconds: the first row of cacti stands across the middle of the floor.
TEST(ChairxScenario, HeldStraightOnItIsPushedEveryStepIntoTheFirstRow) {
    const auto run = playStage("chair_x", "0 down 540 400\n" + stage_test::dragTo(1, 0, 1), 400, kWatchx);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.firstLogged("analytics event Clear_Stage1"), -1);
    const int hit = run.firstLogged("analytics event FailHit_Stage1");
    ASSERT_GT(hit, 0);
    EXPECT_NEAR(run.pos(hit, "Chair").z, 14.0f, 1.0f);
    for (int s = 2; s < hit; ++s) EXPECT_EQ(seatTurn(run, s), 0.0f) << "a straight drag does not turn the seat";
    auto speed = [&](int s) { return (run.pos(s, "Chair") - run.pos(s - 1, "Chair")).z / 0.02f; };
    for (int s = 6; s < 40; ++s) EXPECT_GT(speed(s), speed(s - 1)) << "pushed at every step; step " << s;
    // Every push writes the chair's velocity to the log, one line a step.
    int velocities = 0;
    for (const std::string& line : run.log)
        if (line.find(" TRACE (") != std::string::npos) ++velocities;
    EXPECT_GE(velocities, hit - 3);
}

// The rider's bodies fall asleep while the stage waits for the first touch; the chair that
// then moves must still carry them, and take them down with it when it leaves the floor.
TEST(ChairScenario, AfterAWaitTheRiderStillRidesWithTheChairAndFallsWithIt) {
    struct Case {
        const char* scene;
        std::string script; // from frame 300 on: off the right edge of the floor
    } cases[] = {
        {"chair", slingshot(300, -1, 0) + slingshot(400, -1, 0)},
        {"chair_x", "300 down 540 400\n" + stage_test::dragTo(301, 1, 0.2f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const auto run = playStage(c.scene, c.script, 700, kWatch);
        ASSERT_EQ(run.status, 0) << run.err;
        const int fell = run.firstLogged("analytics event FailFall_Stage1");
        ASSERT_GT(fell, 250) << "the chair's fall ends the stage";
        const Vec3 seated = run.pos(240, "Hips") - run.pos(240, "Chair");
        for (int s = 260; s < fell; s += 10)
            EXPECT_LT(Vec3::distance(run.pos(s, "Hips") - run.pos(s, "Chair"), seated), 0.3f) << "step " << s;
        EXPECT_GT(run.pos(fell - 1, "Chair").x, 5.0f);
    }
}

TEST(ChairxScenario, HeldRightForwardItSlidesAtTheSideLimitAndTurnsTheSeatWithEachSidewaysPush) {
    const auto run =
        playStage("chair_x", "0 down 540 400\n" + stage_test::dragTo(1, 0.6f, 0.8f) + "150 up\n", 600, kWatchx);
    ASSERT_EQ(run.status, 0) << run.err;
    const int fell = run.firstLogged("analytics event FailFall_Stage1");
    ASSERT_GT(fell, 0) << "it should leave the floor on the right";
    int turns = 0;
    for (int s = 5; s < fell; ++s) {
        const float side = (run.pos(s, "Chair") - run.pos(s - 1, "Chair")).x / 0.02f;
        EXPECT_LT(side, 2.3f + 0.15f + 0.05f) << "step " << s;
        const float turn = seatTurn(run, s);
        if (turn != 0.0f) {
            EXPECT_NEAR(turn, -5.0f, 1e-2f) << "step " << s;
            ++turns;
        }
    }
    EXPECT_GT(turns, 5);
    EXPECT_LT(turns, fell / 2) << "at the side limit most pushes have no sideways part left";
    // Let go at frame 150 (step 125): no more pushes, so no more velocity lines nor turns.
    for (const std::string& line : run.log) {
        if (line.find(" TRACE (") == std::string::npos) continue;
        EXPECT_LE(std::stoi(line), 126) << line;
    }
    for (int s = 127; s < fell; ++s) EXPECT_EQ(seatTurn(run, s), 0.0f) << "step " << s;
    EXPECT_GT(run.pos(fell, "Chair").x, 5.0f);
    EXPECT_EQ(player(run, fell + 170, "isDead"), 200);
}

} // namespace
