// The boat stage played through the executable's command line.

#include "stages/PlayThrough.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using common::Quat;
using common::Vec3;
using stage_test::dragTo;
using stage_test::playStage;

constexpr const char* kWatch = "Boat,Hips,Player.PlayerController,Boat.BoatController";

int player(const stage_test::PlayThrough& run, int step, const char* name) {
    return run.field(step, "Player", "PlayerController", name).get<int>();
}

float degreesBetween(Quat a, Quat b) {
    return 2.0f * std::acos(std::min(1.0f, std::fabs(Quat::dot(a, b)))) * 57.29578f;
}

TEST(BoatScenario, HeldStraightAheadItKeepsItsHeadingAndGoesOverTheFalls) {
    const auto run = playStage("boat", "0 down 540 400\n" + dragTo(1, 0, 1), 900, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int fell = run.firstLogged("analytics event FailFall_Stage1");
    ASSERT_GT(fell, 0) << "the boat never went over the falls";
    for (int s = 2; s < fell; ++s) {
        EXPECT_EQ(run.rot(s, "Boat"), Quat::identity()) << "step " << s;
        EXPECT_EQ(run.pos(s, "Boat").x, 0.0f) << "step " << s;
        EXPECT_LE((run.pos(s, "Boat") - run.pos(s - 1, "Boat")).z, 15.0f * 0.02f + 1e-3f) << "top speed";
    }
    EXPECT_GT(run.pos(fell - 1, "Boat").z, 100.0f);
    EXPECT_EQ(player(run, fell, "isDead"), 30);
    EXPECT_EQ(player(run, fell + 170, "isDead"), 200) << "the reload step, 170 steps after the fall";
    EXPECT_EQ(player(run, fell + 171, "isDead"), 0);
}

TEST(BoatScenario, ItTurnsTowardsReadingsInsideTheBandAndBackToItsStartHeadingOnceLetGo) {
    // (0.3, 0.9) for 40 frames, then (0.8, 0.6), then the finger lifts.
    const auto run = playStage("boat", "0 down 540 400\n" + dragTo(1, 0.3f, 0.9f) + dragTo(40, 0.8f, 0.6f) + "55 up\n",
                               400, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const Quat banded = Quat::lookRotation({0.3f, 0, 0.9f});
    int turning = 0;
    for (int s = 2; s <= 45; ++s) {
        const auto reading = run.field(s, "Boat", "BoatController", "movementInput");
        if (reading[0].get<float>() == 0.0f) continue; // before the drag reached the frame hook
        ++turning;
        // Beyond the band, still towards the last heading read inside it. A turn is about
        // half a degree here; the physics step may add a few hundredths.
        const Quat expected = Quat::nlerp(run.rot(s - 1, "Boat"), banded, 0.025f);
        EXPECT_LT(degreesBetween(run.rot(s, "Boat"), expected), 0.1f) << "step " << s;
    }
    EXPECT_GT(turning, 40);
    EXPECT_EQ(run.field(45, "Boat", "BoatController", "temp"), nlohmann::json::parse("[0.30000001192092896,0.0,0.8999999761581421]"));
    EXPECT_GT(degreesBetween(run.rot(45, "Boat"), Quat::identity()), 10.0f);

    // Let go: no longer driven, and back towards the start heading.
    EXPECT_EQ(run.field(50, "Boat", "BoatController", "check"), 0);
    EXPECT_LT(degreesBetween(run.rot(330, "Boat"), Quat::identity()), 1.0f);
    EXPECT_LT((run.pos(330, "Boat") - run.pos(300, "Boat")).length(), 0.1f) << "it has come to rest";
}

TEST(BoatScenario, SteeredLeftItReachesTheDockAndClears) {
    const auto run = playStage("boat", "0 down 540 400\n" + dragTo(1, 0, 1) + dragTo(230, -0.3f, 0.9f) + dragTo(290, 0, 1),
                               600, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int cleared = run.firstLogged("analytics event Clear_Stage1");
    ASSERT_GT(cleared, 0) << "the dock was not reached";
    EXPECT_LT(run.pos(cleared, "Boat").x, -1.0f);
    EXPECT_EQ(run.firstLogged("analytics event FailHit_Stage1"), -1);
    EXPECT_EQ(run.firstLogged("analytics event Start_Stage2"), cleared + 69);
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
    EXPECT_GT(run.countLogged("FEs"), 300) << "held up by the water at every step";
}

} // namespace
