#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "stages/ChairStage.h"
#include "stages/JoystickStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using common::Quat;
using common::Vec3;

// A chair of mass 1 that cannot turn, in a world without gravity, with its seat as a child,
// so that impulses show one for one in its velocity and the seat's turns in its heading.
std::string chairWith(const char* controller) {
    return std::string(R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": [0, 0, 0]}]},
  {"name": "Rider", "position": [0, 50, 0], "components": [{"type": "Animator"}, {"type": "Ragcontroller"}], "children": [
    {"name": "Body", "layer": 3, "components": [{"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.3}]}]},
  {"name": "Chair", "components": [
    {"type": "RigidBody", "mass": 1, "useGravity": false, "axisLocks": 56},
    {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": ")") + controller + R"(", "rider": "Rider", "chair": "Chair/Seat"}], "children": [
      {"name": "Seat", "position": [0, 1, 0]}]})";
}

// The seat's change of world heading, in -180..180 degrees.
float headingChange(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

class ChairTest : public ::testing::Test {
protected:
    explicit ChairTest(const char* controller) : stage(chairWith(controller)) { stage.frame(); }

    stage_test::JoystickStage stage;
    engine::Node& seat = stage.node("Seat");
    engine::RigidBody& rb = stage.component<engine::RigidBody>("Chair");

    struct Step {
        Vec3 dv;
        float turn;
    };
    // What each of `n` steps did to the chair's velocity and the seat's heading.
    std::vector<Step> record(int n) {
        std::vector<Step> out;
        Vec3 v = rb.velocity();
        float heading = seat.eulerAngles().y;
        stage.steps(n, [&] {
            out.push_back({rb.velocity() - v, headingChange(heading, seat.eulerAngles().y)});
            v = rb.velocity();
            heading = seat.eulerAngles().y;
        });
        return out;
    }
};

// ---- ChairController -----------------------------------------------------------------------

class ChairControllerTest : public ChairTest {
protected:
    ChairControllerTest() : ChairTest("ChairController") {}
    game::ChairController& cc = stage.component<game::ChairController>("Chair");

    void slingshot(float h, float v) {
        stage.hold(h, v);
        stage.release();
    }
};

struct Release {
    const char* name;
    bool earlierDragRight;  // a release to the right came before, and its spin ran out
    float h, v;             // the drag; (0, 0) is a tap
    Vec3 impulse;
    std::int32_t dire;
    float firstTurn;
    bool withinOneFrame = false; // the tap's finger goes down and up in one frame
};

class ChairReleaseTest : public ChairControllerTest, public ::testing::WithParamInterface<Release> {};

TEST_P(ChairReleaseTest, PushesAgainstTheDragAndSpinsTheSeat) {
    const Release r = GetParam();
    if (r.earlierDragRight) {
        slingshot(1, 0);
        stage.steps(400);
        ASSERT_EQ(cc.rspeed, 0.0f);
    }
    if (r.withinOneFrame)
        stage.tapWithinOneFrame();
    else
        r.h == 0 && r.v == 0 ? stage.tap() : slingshot(r.h, r.v);
    EXPECT_EQ(cc.check, 1) << "the push waits for the next step";
    const auto steps = record(2);
    EXPECT_EQ(cc.check, 2);
    EXPECT_NEAR(steps[0].dv.x, r.impulse.x, 1e-4f);
    EXPECT_NEAR(steps[0].dv.y, r.impulse.y, 1e-4f);
    EXPECT_NEAR(steps[0].dv.z, r.impulse.z, 1e-4f);
    EXPECT_NEAR(steps[1].dv.length(), 0.0f, 1e-4f) << "one push per release";
    EXPECT_EQ(cc.dire, r.dire);
    EXPECT_NEAR(steps[0].turn, r.firstTurn, 1e-3f);
    EXPECT_NEAR(steps[1].turn, r.firstTurn * 0.99f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Releases, ChairReleaseTest,
    ::testing::Values(
        // Straight back: no side part, so no direction yet and no spin.
        Release{"back", false, 0, -1, {0, 0, 5}, 0, 0},
        Release{"right", false, 0.5f, 0, {-2.5f, 0, 0}, 1, -9.9f},
        Release{"left_forward", false, -0.6f, 0.8f, {3, 0, -4}, 2, 9.9f},
        // A tap reads a centred joystick: no push, but the spin restarts the last way round.
        Release{"tap", true, 0, 0, {0, 0, 0}, 1, -9.9f},
        // Also within one frame: the press frame is held, so the old drag is not pushed again.
        Release{"tap_within_one_frame", true, 0, 0, {0, 0, 0}, 1, -9.9f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChairControllerTest, TheSpinDecaysOverThreeHundredNinetyStepsThenStops) {
    // Tilted any way: each turn lays the seat back on its back.
    seat.setLocalRotation(Quat::euler(20, 30, 10));
    slingshot(0.5f, 0);
    const auto steps = record(400);
    int turns = 0;
    float total = 0.0f;
    for (const auto& s : steps)
        if (s.turn != 0.0f) {
            ++turns;
            total += s.turn;
        }
    EXPECT_EQ(turns, 390);
    EXPECT_NEAR(total, -970.4f, 0.5f);
    EXPECT_LT(std::fabs(steps[389].turn), 0.2f);
    EXPECT_GT(std::fabs(steps[389].turn), 0.19f);
    EXPECT_EQ(steps[390].turn, 0.0f);
    EXPECT_EQ(cc.rspeed, 0.0f);
    const Vec3 local = seat.localEulerAngles();
    EXPECT_NEAR(local.x, 270.0f, 1e-2f);
    EXPECT_NEAR(std::fmod(local.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-2f);
}

TEST_F(ChairControllerTest, ANewReleaseRestartsTheSpinAtTen) {
    slingshot(-0.5f, 0);
    stage.steps(50);
    EXPECT_LT(cc.rspeed, 6.1f);
    slingshot(-0.5f, 0);
    const auto steps = record(1);
    EXPECT_NEAR(steps[0].turn, 9.9f, 1e-3f);
    EXPECT_NEAR(cc.rspeed, 9.9f, 1e-5f);
}

TEST_F(ChairControllerTest, TheRiderIsARagdollFromTheStart) {
    EXPECT_FALSE(stage.component<engine::RigidBody>("Body").isKinematic());
    stage.steps(3);
    EXPECT_FALSE(stage.component<engine::RigidBody>("Body").isKinematic());
}

// ---- ChiarControllerx ----------------------------------------------------------------------

class ChiarControllerxTest : public ChairTest {
protected:
    ChiarControllerxTest() : ChairTest("ChiarControllerx") {}
    game::ChiarControllerx& cx = stage.component<game::ChiarControllerx>("Chair");
};

TEST_F(ChiarControllerxTest, PushesAlongTheDragOncePerStepWhileTheFingerIsDown) {
    engine::LogCapture log;
    stage.hold(0.6f, 0.8f);
    const auto steps = record(7); // 2.1 sideways, still inside the side limit
    for (const auto& s : steps) {
        EXPECT_NEAR(s.dv.x, 0.3f, 1e-4f);
        EXPECT_NEAR(s.dv.z, 0.4f, 1e-4f);
        EXPECT_NEAR(s.turn, -5.0f, 1e-3f);
    }
    EXPECT_EQ(cx.dire, 1);
    EXPECT_EQ(cx.rspeed, 5.0f);
    EXPECT_TRUE(log.contains("(0.30, 0.00, 0.40)")) << "every push logs the velocity";

    // The last held frame's push may still be pending when the finger lifts; then none.
    stage.release();
    stage.steps(1);
    const auto after = record(5);
    for (const auto& s : after) {
        EXPECT_NEAR(s.dv.length(), 0.0f, 1e-4f) << "no push with the finger up";
        EXPECT_EQ(s.turn, 0.0f);
    }
}

struct Limit {
    const char* name;
    Vec3 velocity;
    float h, v;
    Vec3 push;
    float turn;
};

class ChairLimitTest : public ChiarControllerxTest, public ::testing::WithParamInterface<Limit> {};

TEST_P(ChairLimitTest, SpeedLimitsStopOnlyTheOutwardPart) {
    const Limit l = GetParam();
    stage.hold(l.h, l.v);
    rb.setVelocity(l.velocity);
    const auto steps = record(3);
    for (const auto& s : steps) {
        EXPECT_NEAR(s.dv.x, l.push.x, 1e-4f);
        EXPECT_NEAR(s.dv.z, l.push.z, 1e-4f);
        EXPECT_NEAR(s.turn, l.turn, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ChairLimitTest,
    ::testing::Values(Limit{"fast_forward", {0, 0, 21}, 0, 1, {0, 0, 0}, 0},
                      Limit{"fast_back", {0, 0, -21}, 0, -1, {0, 0, 0}, 0},
                      Limit{"fast_back_drag_forward", {0, 0, -21}, 0, 1, {0, 0, 0.5f}, 0},
                      // Sideways at the limit, the drag's side part goes, and the seat stays.
                      Limit{"fast_right", {2.4f, 0, 0}, 0.6f, 0.8f, {0, 0, 0.4f}, 0},
                      Limit{"fast_right_drag_left", {2.4f, 0, 0}, -0.6f, 0.8f, {-0.3f, 0, 0.4f}, 5},
                      Limit{"fast_left", {-2.4f, 0, 0}, -1, 0, {0, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
