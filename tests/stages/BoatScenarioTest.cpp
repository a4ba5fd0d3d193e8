// The boat stage played through the executable's command line.

#include "engine/core/Runtime.h"
#include "engine/physics/FixedJoint.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/StageShot.h"
#include "render/TestScene.h"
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

TEST(BoatScenario, HeldStraightAheadItKeepsItsHeadingAtTopSpeedIntoTheMineInItsLane) {
    const auto run = playStage("boat", "0 down 540 400\n" + dragTo(1, 0, 1), 600, kWatch + std::string(",Main Camera"));
    ASSERT_EQ(run.status, 0) << run.err;
    const int hit = run.firstLogged("analytics event FailHit_Stage1");
    ASSERT_GT(hit, 0) << "the boat missed the mine";
    for (int s = 2; s < hit; ++s) {
        EXPECT_EQ(run.rot(s, "Boat"), Quat::identity()) << "step " << s;
        EXPECT_EQ(run.pos(s, "Boat").x, 0.0f) << "step " << s;
        EXPECT_LE((run.pos(s, "Boat") - run.pos(s - 1, "Boat")).z, 15.0f * 0.02f + 1e-3f) << "top speed";
    }
    EXPECT_NEAR(run.pos(hit, "Boat").z, 28.0f, 1.5f) << "at the first mine";
    // The hit camera shows the boat and its rider, not the sky the rider was thrown into.
    for (int s = hit + 10; s < hit + 199; s += 10) {
        for (const char* node : {"Boat", "Hips"}) {
            const auto p = testing_support::projectToImage(run.pos(s, "Main Camera"), run.rot(s, "Main Camera"),
                                                           run.pos(s, node), 1080, 1920);
            EXPECT_TRUE(p.x > 0 && p.x < 1080 && p.y > 0 && p.y < 1920)
                << node << " off screen at step " << s << ": " << p.x << ", " << p.y;
        }
    }
    EXPECT_EQ(player(run, hit + 199, "isDead"), 200) << "the reload step, 199 steps after the hit";
    EXPECT_EQ(player(run, hit + 200, "isDead"), 0);
}

TEST(BoatScenario, PastTheDockItGoesOverTheFallsWithItsRider) {
    // Right of the first mine, then straight on: the dock lies to the left.
    const auto run = playStage("boat", "0 down 540 400\n" + dragTo(1, 0, 1) + dragTo(30, 0.3f, 1) + dragTo(70, 0, 1) + "600 up\n",
                               1000, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int fell = run.firstLogged("analytics event FailFall_Stage1");
    ASSERT_GT(fell, 0) << "the boat never went over the falls";
    EXPECT_EQ(run.firstLogged("analytics event FailHit_Stage1"), -1);
    EXPECT_GT(run.pos(fell - 1, "Boat").z, 100.0f);
    EXPECT_LT(Vec3::distance(run.pos(fell, "Hips"), run.pos(fell, "Boat")), 2.0f) << "the rider went with the boat";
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

TEST(BoatScenario, SteeredAroundTheMinesItReachesTheDockAndClears) {
    // Left of the first mine, back right of the second, then straight for the dock; the
    // finger lifts for a while on the way: the rider, a ragdoll from then on, stays aboard.
    const auto run = playStage("boat", "0 down 540 400\n" + dragTo(1, 0, 1) + dragTo(100, -0.3f, 1) + dragTo(150, 0.3f, 1) +
                                           "170 up\n210 down 540 400\n" + dragTo(211, 0.15f, 1) + dragTo(240, 0, 1),
                               700, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;
    const int cleared = run.firstLogged("analytics event Clear_Stage1");
    ASSERT_GT(cleared, 0) << "the dock was not reached";
    EXPECT_LT(run.pos(cleared, "Boat").x, -0.2f);
    EXPECT_EQ(run.firstLogged("analytics event FailHit_Stage1"), -1);
    EXPECT_EQ(run.firstLogged("analytics event FailFall_Stage1"), -1);
    // Aboard from the lift (frame 170) to the dock.
    const Vec3 aboard = run.pos(140, "Hips") - run.pos(140, "Boat");
    for (int s = 140; s <= cleared; s += 5)
        EXPECT_LT(Vec3::distance(run.pos(s, "Hips") - run.pos(s, "Boat"), aboard), 0.6f) << "step " << s;
    EXPECT_EQ(player(run, 160, "isTouch"), 1);
    EXPECT_EQ(run.firstLogged("analytics event Start_Stage2"), cleared + 69);
    EXPECT_EQ(run.prefs.value("SLevel", 0), 2);
    EXPECT_GT(run.countLogged("FEs"), 300) << "held up by the water at every step";
}

// The rider stays aboard through its seat; should it ever come out, the lake ends the stage
// as a fall rather than leaving it on the lake bed while the empty boat plays on.
TEST(BoatScenario, ARiderInTheWaterIsAFall) {
    engine::Runtime rt;
    ASSERT_EQ(rt.loadSceneNow("boat"), "");
    // A tap: the rider becomes a ragdoll at the lift. Then the seat lets go of it.
    testing_support::frameWith(rt, [](engine::Input& in) { in.pointerDown({540, 400}); });
    testing_support::frameWith(rt, [](engine::Input& in) { in.pointerUp(); });
    for (int f = 0; f < 5; ++f) testing_support::frame(rt);
    engine::Node* seat = rt.scene()->find("Seat");
    ASSERT_NE(seat, nullptr) << "the rider's seat";
    rt.scene()->destroy(seat->getComponent<engine::FixedJoint>());
    for (int f = 0; f < 120; ++f) testing_support::frame(rt);
    EXPECT_EQ(rt.analytics().events(), (std::vector<std::string>{"Start_Stage1", "FailFall_Stage1"}));
}

} // namespace
