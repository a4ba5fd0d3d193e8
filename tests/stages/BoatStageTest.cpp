/*
 * Tests the boat's steering and its buoyancy one physics step at a time, in a small scene built
 * from JSON text. The fixture records velocity and rotation around each step, and the tests
 * compare neighbouring records, so an expected push or turn is always that of a single step. With
 * mass 1 and neither gravity nor drag, a change in velocity equals the impulse that caused it. The
 * steering tests feed readings in by holding, dragging and releasing the joystick, while the water
 * test builds its own scene with two trigger volumes and counts log lines besides measuring speed.
 */
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "stages/BoatStage.h"
#include "stages/JoystickStage.h"

#include <gtest/gtest.h>

namespace {

using common::Quat;
using common::Vec3;

// A boat of mass 1 in empty space (no gravity, no drag), turned 40 degrees off world forward,
// so that every impulse shows one for one in its velocity and every turn in its rotation.
constexpr const char* kBoat = R"(
  {"name": "Boat", "position": [0, 0, 0], "rotation": [0, 40, 0], "components": [
    {"type": "RigidBody", "mass": 1, "useGravity": false, "angularDrag": 0},
    {"type": "BoxCollider", "size": [1, 0.5, 2]},
    {"type": "BoatController"}]})";

float angleBetween(Quat a, Quat b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
    // take the dot product just over 1, where acos would give NaN, so it is capped below.
    const float d = std::fabs(Quat::dot(a.normalized(), b.normalized()));
    return 2.0f * std::acos(std::min(d, 1.0f)) * 57.29578f;
}

struct Step {
    Vec3 velocity;
    Quat rotation;
};

class BoatStageTest : public ::testing::Test {
protected:
    stage_test::JoystickStage stage{kBoat};
    engine::Node& boat = stage.node("Boat");
    engine::RigidBody& rb = stage.component<engine::RigidBody>("Boat");
    // Read while the fixture is built, before any step can turn the boat. It must stay declared
    // after `boat`, since members are initialised in declaration order.
    Quat start = boat.rotation();

    // Runs `n` steps and returns the boat's state before them and after each.
    std::vector<Step> record(int n) {
        // Entry 0 is the state before the first step, so the result holds n + 1 entries and loops
        // over it start at 1.
        std::vector<Step> out{{rb.velocity(), boat.rotation()}};
        stage.steps(n, [&] { out.push_back({rb.velocity(), boat.rotation()}); });
        return out;
    }
};

struct Steering {
    const char* name;
    float h, v;
    Vec3 impulsePerStep;   // drive plus side push
    Vec3 facing;           // the heading turned towards; zero: no turn at all
};

class BoatSteeringTest : public BoatStageTest, public ::testing::WithParamInterface<Steering> {};

TEST_P(BoatSteeringTest, DrivesPushesAndTurnsByTheReading) {
    const Steering s = GetParam();
    stage.frame();
    stage.hold(s.h, s.v);
    const auto run = record(6);
    for (std::size_t i = 1; i < run.size(); ++i) {
        const Vec3 dv = run[i].velocity - run[i - 1].velocity;
        EXPECT_NEAR(dv.x, s.impulsePerStep.x, 1e-4f) << "step " << i;
        EXPECT_NEAR(dv.y, 0.0f, 1e-4f) << "step " << i;
        EXPECT_NEAR(dv.z, s.impulsePerStep.z, 1e-4f) << "step " << i;
        if (s.facing == Vec3{}) {
            EXPECT_LT(angleBetween(run[i].rotation, run[0].rotation), 1e-2f) << "no turn, step " << i;
        } else {
            // Each turn covers 0.025 of what is left, measured from the recorded previous rotation
            // so that errors do not add up. For band_right the target is about 18.4 degrees, so
            // the first step from 40 turns roughly 0.54 degrees.
            const Quat expected = Quat::nlerp(run[i - 1].rotation, Quat::lookRotation(s.facing), 0.025f);
            EXPECT_LT(angleBetween(run[i].rotation, expected), 1e-2f) << "step " << i;
        }
    }
    if (s.facing != Vec3{}) {
        EXPECT_GT(angleBetween(run.back().rotation, run.front().rotation), 1.0f) << "the boat did turn";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, BoatSteeringTest,
    ::testing::Values(
        // Straight ahead: driven, not pushed, not turned.
        Steering{"straight", 0.0f, 1.0f, {0, 0, 1}, {}},
        // Inside the heading band: pushed and turned towards the joystick.
        Steering{"band_right", 0.3f, 0.9f, {0.3f, 0, 1}, {0.3f, 0, 0.9f}},
        Steering{"band_left_back", -0.4f, -0.2f, {-0.4f, 0, 1}, {-0.4f, 0, -0.2f}},
        // Beyond it, as the first reading: pushed, but turned towards world forward.
        Steering{"beyond_band_first", 0.8f, 0.6f, {0.8f, 0, 1}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoatStageTest, BeyondTheHeadingBandItKeepsTurningTowardsTheLastHeadingInside) {
    stage.hold(0.3f, 0.9f);
    // The heading and the side push part ways here: the turn below still aims at (0.3, 0, 0.9),
    // while the push follows the new reading of -0.8.
    stage.dragTo(-0.8f, 0.6f);
    EXPECT_EQ(stage.component<game::BoatController>("Boat").temp, (Vec3{0.3f, 0, 0.9f}));
    const auto run = record(3);
    for (std::size_t i = 1; i < run.size(); ++i) {
        const Quat expected = Quat::nlerp(run[i - 1].rotation, Quat::lookRotation({0.3f, 0, 0.9f}), 0.025f);
        EXPECT_LT(angleBetween(run[i].rotation, expected), 1e-2f);
        EXPECT_NEAR(run[i].velocity.x - run[i - 1].velocity.x, -0.8f, 1e-4f);
    }
}

TEST_F(BoatStageTest, SpeedLimitsStopThePushOnlyOutwards) {
    // Both components are already high enough for the push in their direction to stop, so with no
    // drag they should stay exactly as set.
    rb.setVelocity({5.0f, 0, 16.0f});
    stage.hold(0.3f, 0.9f);
    auto run = record(3);
    for (std::size_t i = 1; i < run.size(); ++i) {
        EXPECT_NEAR(run[i].velocity.z, 16.0f, 1e-4f) << "no drive at top speed";
        EXPECT_NEAR(run[i].velocity.x, 5.0f, 1e-4f) << "no push further right";
    }
    stage.dragTo(-0.3f, 0.9f);
    run = record(2);
    EXPECT_NEAR(run[1].velocity.x - run[0].velocity.x, -0.3f, 1e-4f) << "pushed left at once";
}

TEST_F(BoatStageTest, WithTheFingerOffItDriftsAndTurnsBackToItsStartHeading) {
    stage.hold(0.3f, 0.9f);
    stage.steps(20);
    stage.release();
    const auto run = record(5);
    for (std::size_t i = 1; i < run.size(); ++i) {
        // Compared with the velocity at release, not with zero: nothing in this scene slows the
        // boat down.
        EXPECT_NEAR((run[i].velocity - run[0].velocity).length(), 0.0f, 1e-4f) << "no longer driven";
        const Quat expected = Quat::nlerp(run[i - 1].rotation, start, 0.025f);
        EXPECT_LT(angleBetween(run[i].rotation, expected), 1e-2f);
    }
    EXPECT_LT(angleBetween(run.back().rotation, start), angleBetween(run.front().rotation, start));
}

TEST(BoatWater, HoldsTheBoatUpInsideAndKicksItDownOnLeaving) {
    // The boat sits in a water volume and in a plain trigger at once.
    stage_test::JoystickStage stage(std::string(kBoat) + R"(,
      {"name": "Water", "tag": "Water", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [20, 4, 20]}]},
      {"name": "Mist", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [20, 4, 20]}]})");
    auto& rb = stage.component<engine::RigidBody>("Boat");
    engine::LogCapture log;
    // Taken before the first step, because a force applied in one step shows up in the velocity
    // only in the next: 30 * 0.02 = 0.6 after two steps.
    const float vy0 = rb.velocity().y;
    stage.steps(1);
    EXPECT_EQ(log.count("FEs"), 1) << "the water holds the boat up from its first step in it";
    stage.steps(1);
    EXPECT_NEAR(rb.velocity().y - vy0, 30.0f * 0.02f, 1e-3f) << "the first step's force, moved in the second";
    stage.steps(1);
    const int fe = log.count("FE");
    const int fes = log.count("FEs");
    const float vy = rb.velocity().y;
    // The boat accelerates upwards throughout, but after these 13 steps it has risen by less than
    // 1, still well inside volumes that reach up to y = 2. Many more steps would carry it out and
    // spoil the counts.
    stage.steps(10);
    // Two triggers over ten steps make 20. Counting from the earlier totals leaves out the three
    // steps already run.
    EXPECT_EQ(log.count("FE") - fe, 20) << "every overlapping trigger, every step";
    EXPECT_EQ(log.count("FEs") - fes, 10) << "the water only";
    EXPECT_NEAR(rb.velocity().y - vy, 10 * 30.0f * 0.02f, 1e-3f) << "a force of 30 over each step";

    // Out of both volumes: each exit logs, the water's kicks the boat down.
    rb.setPosition({0, 100, 0});
    // Read after the move but before the next step, so the last upward force is still to come: 0.6
    // - 1.2 leaves a net change of -0.6, and without gravity the remaining steps add nothing.
    const Vec3 before = rb.velocity();
    const int feOut = log.count("FE");
    const int fesOut = log.count("FEs");
    stage.steps(3);
    EXPECT_GE(log.count("FE") - feOut, 2) << "both exits";
    EXPECT_EQ(log.count("FEs") - fesOut, 1) << "the water's exit only";
    EXPECT_NEAR(rb.velocity().y - before.y, 30.0f * 0.02f - 1.2f, 1e-3f)
        << "the force of the last step inside, then the kick of -1.2";
}

} // namespace
