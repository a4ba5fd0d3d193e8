/*
 * Drives the two balloon controllers directly in a small scene built from JSON text, a step or a
 * frame at a time, with a simulated finger and joystick. A helper writes the shared scene around
 * whichever controller a test needs. The fixtures hold references into the loaded scene, so tests
 * place the hand, press or call Goal and Fail, and then compare positions and counters. Parameter
 * tables cover steering limits and the counts to a reload; later tests add touch events, gravity
 * and a joint. The plain balloon comes last, with its own fixture.
 */
#include "engine/camera/CameraRig.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "stage/Ragcontroller.h"
#include "stages/BalloonStage.h"
#include "stages/JoystickStage.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using common::Vec3;

// A rider whose hand hangs one unit below the balloon, in a world without gravity, so that
// the hand stays where it is put once the rider is a ragdoll.
std::string riderAndBalloon(const std::string& controller) {
    // The text is a list of entries without enclosing brackets, so more nodes can be appended if
    // they begin with a comma. The controller text lands after a trailing comma in the balloon's
    // component list and may hold several components, but must not be empty. The hand at y = 2 and
    // the balloon at y = 3 give the offset of one unit that later tests count on.
    return R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": [0, 0, 0]}]},
  {"name": "Rider", "components": [{"type": "Animator"}, {"type": "Ragcontroller"}], "children": [
    {"name": "Hand", "layer": 3, "position": [0, 2, 0], "components": [
      {"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.1}]}]},
  {"name": "Balloon", "position": [0, 3, 0], "components": [
    {"type": "MeshHolder", "mesh": "sphere"}, {"type": "MeshRenderer"}, {"type": "ImpulseSource"},
    )" + controller + R"(]},
  {"name": "P1", "components": [{"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer"}]},
  {"name": "P2", "components": [{"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer"}]},
  {"name": "Pop", "components": [{"type": "ParticleSystem"}]},
  {"name": "Cam1", "components": [{"type": "VirtualCamera", "follow": "Rider", "lookAt": "Rider"}]},
  {"name": "Comp"})";
}

constexpr const char* kBalloonx =
    R"({"type": "BalloonControllerx", "rc": "Rider", "hand": "Rider/Hand", "p1": "P1", "p2": "P2",
        "pop": "Pop", "cam1": "Cam1", "comp": "Comp"})";

// The references belong to the scene loaded at construction. Tests that run into a reload read
// nothing but level() afterwards, since that goes through the store.
class BalloonxTest : public ::testing::Test {
protected:
    // One frame runs before the test body, so the controller has already hidden the balloon and
    // measured its offset from the hand.
    explicit BalloonxTest(const std::string& extra = "") : stage(riderAndBalloon(kBalloonx) + extra) {
        stage.frame();
    }

    // Must stay the first member: C++ initialises members in declaration order, and the references
    // below are looked up in it.
    stage_test::JoystickStage stage;
    engine::Node& balloon = stage.node("Balloon");
    engine::Node& hand = stage.node("Hand");
    game::BalloonControllerx& bx = stage.component<game::BalloonControllerx>("Balloon");
    game::Ragcontroller& rc = stage.component<game::Ragcontroller>("Rider");

    bool shown(const char* name) { return stage.component<engine::MeshRenderer>(name).enabled(); }
    bool allShown() { return shown("Balloon") && shown("P1") && shown("P2"); }
    bool noneShown() { return !shown("Balloon") && !shown("P1") && !shown("P2"); }
    // The default of 1 stands in for a store without a level, which is why endings without a clear
    // expect 1.
    int level() { return stage.rt.store().getInt("SLevel", 1); }

    // The balloon's world position after each of `n` steps, the first entry before them.
    std::vector<Vec3> flight(int n) {
        // The result has n + 1 entries, so callers compare entry i with i - 1, starting from 1.
        std::vector<Vec3> out{balloon.position()};
        stage.steps(n, [&] { out.push_back(balloon.position()); });
        return out;
    }
};

TEST_F(BalloonxTest, StartsHiddenWithThePanelOffAndTheBalloonsPlaceAboveTheHand) {
    EXPECT_TRUE(noneShown());
    EXPECT_FALSE(stage.node("Comp").isActiveSelf());
    EXPECT_EQ(bx.offset, (Vec3{0, 1, 0}));
    EXPECT_EQ(bx.check, 0);
    const Vec3 before = balloon.position();
    stage.steps(10);
    EXPECT_EQ(balloon.position(), before) << "a hidden balloon does not move";
    EXPECT_FALSE(stage.component<engine::RigidBody>("Hand").isKinematic()) << "the rider is a ragdoll from the start";
}

TEST_F(BalloonxTest, APressPutsTheBalloonAboveTheHandShowsAndInflatesItAReleaseBurstsIt) {
    // Moving the hand away from its start shows that the press works from where the hand is now:
    // (2, 4, 5) plus the offset (0, 1, 0) gives (2, 5, 5).
    hand.setPosition({2, 4, 5});
    stage.press();
    EXPECT_EQ(balloon.position(), (Vec3{2, 5, 5}));
    EXPECT_TRUE(allShown());
    EXPECT_EQ(bx.check, 1);
    EXPECT_NE(balloon.localScale().x, 1.0f) << "inflating";
    // The inflating is the punch (20, 20, 20) for 0.15 s, vibrato 10, elasticity 1: frame for
    // frame the same as that punch started a frame later on a node of the test's own.
    engine::Node* reference = stage.rt.scene()->createNode("Reference");
    // This punch has not advanced yet, while the balloon's has already shown an effect. The first
    // sample of the balloon is therefore taken before the loop and the first of the reference
    // after one frame, which lines the two up index by index.
    engine::tween::punchScale(*reference, {20, 20, 20}, 0.15f, 10, 1.0f);
    std::vector<Vec3> inflating{balloon.localScale()}, punched;
    // The twelve frames have to outlast the 0.15 s punch, because the scale is expected to be back
    // at 1 after the loop.
    for (int f = 0; f < 12; ++f) {
        stage.frame();
        inflating.push_back(balloon.localScale());
        punched.push_back(reference->localScale());
    }
    // The bound is the shorter list: inflating holds 13 samples, punched 12.
    for (std::size_t i = 0; i < punched.size(); ++i)
        testing_support::expectNear(inflating[i], punched[i], 1e-3f, "the balloon's scale");
    EXPECT_NEAR(balloon.localScale().x, 1.0f, 1e-4f) << "settled back after 0.15 s";

    stage.release();
    EXPECT_EQ(bx.check, 2);
    EXPECT_TRUE(noneShown());
    EXPECT_TRUE(stage.component<engine::ParticleSystem>("Pop").isPlaying());
    const Vec3 burstAt = balloon.position();
    stage.steps(5);
    EXPECT_EQ(balloon.position(), burstAt) << "a burst balloon stays where it burst";

    // Any number of balloons: the next press shows a new one above the hand.
    hand.setPosition({0, 2, 0});
    stage.press();
    EXPECT_EQ(balloon.position(), (Vec3{0, 3, 0}));
    EXPECT_TRUE(allShown());
    EXPECT_EQ(bx.check, 1);
}

// Hidden meshes alone would prove nothing, as the balloon also starts hidden. The check of 2 and
// the playing particles show that both the press and the release were handled.
TEST_F(BalloonxTest, ATapWithinOneFrameInflatesAndBurstsTheBalloon) {
    stage.tapWithinOneFrame();
    EXPECT_EQ(bx.check, 2);
    EXPECT_TRUE(noneShown());
    EXPECT_TRUE(stage.component<engine::ParticleSystem>("Pop").isPlaying());
}

struct Flight {
    Vec3 at;    // the balloon's world position when the finger goes down
    float h, v;
    // Expected displacement in one physics step: 0.05 times each joystick axis, and 0.09 forward
    // whatever the reading. With h = -0.6 and v = -0.8 that is (-0.03, -0.04, 0.09).
    Vec3 perStep;
};

class BalloonxFlightTest : public BalloonxTest, public ::testing::WithParamInterface<Flight> {};

TEST_P(BalloonxFlightTest, DriftsForwardAndSteersInsideItsLimits) {
    const Flight f = GetParam();
    // The press puts the balloon at hand plus offset, so taking the offset away first makes it
    // start exactly at f.at. For (0, 3, 0) the hand goes to (0, 2, 0).
    hand.setPosition(f.at - bx.offset);
    stage.hold(f.h, f.v);
    // Six steps are few enough that no row crosses a limit on the way. Starting from 5.6 the
    // balloon gains 0.3 and reaches 5.9, still under 6; from 1.9 it sinks to 1.6, still over 1.5.
    // A longer flight would need other start positions.
    const auto path = flight(6);
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vec3 d = path[i] - path[i - 1];
        EXPECT_NEAR(d.x, f.perStep.x, 1e-5f) << "step " << i;
        EXPECT_NEAR(d.y, f.perStep.y, 1e-5f) << "step " << i;
        EXPECT_NEAR(d.z, f.perStep.z, 1e-5f) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BalloonxFlightTest,
    ::testing::Values(
        Flight{{0, 3, 0}, 0, 1, {0, 0.05f, 0.09f}},
        Flight{{0, 3, 0}, -0.6f, -0.8f, {-0.03f, -0.04f, 0.09f}},
        // Above the ceiling: no more height, still forward and sideways.
        Flight{{0, 7, 0}, 0.6f, 0.8f, {0.03f, 0, 0.09f}},
        // Limits stop outward motion only.
        Flight{{0, 7, 0}, 0, -1, {0, -0.05f, 0.09f}},
        Flight{{0, 1, 0}, 0, -1, {0, 0, 0.09f}},
        Flight{{0, 1, 0}, 0, 1, {0, 0.05f, 0.09f}},
        Flight{{0, 1, 0}, 0.6f, 0.4f, {0.03f, 0.02f, 0.09f}},
        Flight{{0, 7, 0}, -0.6f, -0.4f, {-0.03f, -0.02f, 0.09f}},
        Flight{{11, 3, 0}, 1, 0, {0, 0, 0.09f}},
        Flight{{11, 3, 0}, -1, 0, {-0.05f, 0, 0.09f}},
        Flight{{-11, 3, 0}, -1, 0, {0, 0, 0.09f}},
        Flight{{-11, 3, 0}, 1, 0, {0.05f, 0, 0.09f}},
        Flight{{-11, 3, 0}, 0.5f, 0, {0.025f, 0, 0.09f}},
        Flight{{11, 3, 0}, -0.5f, 0, {-0.025f, 0, 0.09f}},
        // Just inside the limits (ceiling 6, floor 1.5, sides 10), everything goes.
        Flight{{9.5f, 3, 0}, 1, 0, {0.05f, 0, 0.09f}},
        Flight{{-9.5f, 3, 0}, -1, 0, {-0.05f, 0, 0.09f}},
        Flight{{0, 5.6f, 0}, 0, 1, {0, 0.05f, 0.09f}},
        Flight{{0, 1.9f, 0}, 0, -1, {0, -0.05f, 0.09f}}));

TEST_F(BalloonxTest, ItRisesUntilItPassesTheCeilingAndIsNotPushedBack) {
    // From 5.9 at 0.05 a step the ceiling is passed within about three steps, which leaves the
    // rest of the eight to show level flight. The height is tested before the move, so the
    // overshoot stays within a single step.
    hand.setPosition(Vec3{0, 5.9f, 0} - bx.offset);
    stage.hold(0, 1);
    const auto path = flight(8);
    EXPECT_GT(path.back().y, 6.0f);
    EXPECT_LT(path.back().y, 6.0f + 0.05f + 1e-5f) << "one step past the ceiling, then level";
    EXPECT_NEAR(path.back().y, path[path.size() - 2].y, 1e-6f);
}

// The stage's end: which operations come when, and what the reload then looks like.
struct Ending {
    // Becomes the suffix of the generated test name, so it has to be unique in the table and use
    // letters, digits and underscores.
    const char* name;
    std::vector<std::pair<int, const char*>> calls;  // steps run before each call, and the call
    // An ignored call leaves the running count alone, so the steps before it are subtracted: a
    // second failure 40 steps after the first leaves 149 - 40 = 109. A clear 100 steps into a
    // failure gives a fresh 89 rather than the remaining 49.
    int stepsToReload;                               // from the last call
    int level;                                       // stored after the reload
};

class BalloonxEndingTest : public BalloonxTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(BalloonxEndingTest, ReloadsAfterItsCountWithTheLevelRaisedOnlyByAClear) {
    const Ending e = GetParam();
    for (const auto& [before, call] : e.calls) {
        stage.steps(before);
        // Any text other than "Goal" counts as a failure, including a misspelt one.
        std::string(call) == "Goal" ? bx.Goal() : bx.Fail();
    }
    // The limit of 400 is well above the longest count, 149.
    const int reloadIn = stage.stepsUntilReload(400);
    EXPECT_EQ(reloadIn, e.stepsToReload);
    EXPECT_EQ(level(), e.level);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BalloonxEndingTest,
    ::testing::Values(Ending{"clear", {{3, "Goal"}}, 89, 2},
                      Ending{"failure", {{3, "Fail"}}, 149, 1},
                      Ending{"second_failure_ignored", {{3, "Fail"}, {40, "Fail"}}, 109, 1},
                      Ending{"second_clear_ignored", {{3, "Goal"}, {40, "Goal"}}, 49, 2},
                      // A clear after a failure still takes effect and stops the failure's count.
                      Ending{"clear_after_failure", {{3, "Fail"}, {100, "Goal"}}, 89, 2},
                      Ending{"failure_after_clear", {{3, "Goal"}, {20, "Fail"}}, 69, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BalloonxTest, TheLevelIsRaisedInTheReloadStepNotBefore) {
    // Starting from 7 tells an increment apart from a fixed level of 2 being written.
    stage.rt.store().setInt("SLevel", 7);
    bx.Goal();
    stage.steps(88);
    EXPECT_EQ(level(), 7);
    // Goal sets the counter to 1 and each step adds one, so 88 steps bring it to 89. The next step
    // is the 89th and reloads.
    EXPECT_EQ(bx.isGoal, 89);
    EXPECT_EQ(stage.stepsUntilReload(1), 1);
    EXPECT_EQ(level(), 8);
}

TEST_F(BalloonxTest, AFailureBurstsShakesStopsTheCameraAndLocksTheRagdoll) {
    // A balloon has to be out first, or the check that nothing is shown would pass without a
    // burst.
    stage.hold(0, 1);
    bx.Fail();
    EXPECT_EQ(bx.isFail, 1);
    EXPECT_EQ(bx.check, 2);
    EXPECT_TRUE(noneShown());
    EXPECT_TRUE(stage.component<engine::ParticleSystem>("Pop").isPlaying());
    EXPECT_TRUE(stage.rt.scene()->system<engine::CameraRig>().isShaking());
    auto& vcam = stage.component<engine::VirtualCamera>("Cam1");
    EXPECT_FALSE(vcam.follow);
    EXPECT_FALSE(vcam.lookAt);
    EXPECT_EQ(rc.check, 1);
    // Asks for the ragdoll to be switched off. With rc.check at 1 the request has no effect, so
    // the hand's body stays non-kinematic.
    rc.SetRagdoll(false);
    EXPECT_FALSE(stage.component<engine::RigidBody>("Hand").isKinematic()) << "locked as a ragdoll";

    // From now on the finger does nothing and the balloon stays.
    const Vec3 at = balloon.position();
    stage.release();
    // Without the failure this would show a new balloon above the hand and steer it away.
    stage.hold(1, 1);
    stage.steps(5);
    EXPECT_TRUE(noneShown());
    EXPECT_EQ(bx.check, 2);
    EXPECT_EQ(balloon.position(), at);

    // The failure's count goes on: 149 steps from Fail in all.
    const int ran = static_cast<int>(bx.isFail - 1);
    EXPECT_EQ(stage.stepsUntilReload(400), 149 - ran);
}

TEST_F(BalloonxTest, AfterAClearTheFingerStillInflatesAndBurstsButTheBalloonStays) {
    bx.Goal();
    EXPECT_TRUE(stage.node("Comp").isActiveSelf());
    EXPECT_FALSE(stage.component<engine::VirtualCamera>("Cam1").follow);
    EXPECT_FALSE(stage.rt.scene()->system<engine::CameraRig>().isShaking()) << "a clear does not shake";
    EXPECT_EQ(rc.check, 0) << "a clear does not lock the ragdoll";
    // Before the failure or clear, the same hold would also make the balloon drift; here it shows
    // and inflates it but leaves it in place.
    stage.hold(0, 1);
    EXPECT_TRUE(allShown());
    EXPECT_EQ(bx.check, 1);
    const Vec3 at = balloon.position();
    stage.steps(5);
    EXPECT_EQ(balloon.position(), at);
    stage.release();
    EXPECT_TRUE(noneShown());
    EXPECT_EQ(bx.check, 2);
}

class LockedRiderTest : public BalloonxTest {
protected:
    // Runs after the base constructor's first frame, so the rider is already a ragdoll when the
    // lock is set.
    LockedRiderTest() { rc.check = 1; }
};

TEST_F(LockedRiderTest, AFailureIsRefusedWhenTheSceneLockedTheRagdoll) {
    stage.hold(0, 1);
    bx.Fail();
    EXPECT_EQ(bx.isFail, 0);
    EXPECT_EQ(bx.check, 1) << "the balloon flies on";
    EXPECT_TRUE(allShown());
    // The 300 steps are twice the failure's count, so -1 means that no count was started at all.
    EXPECT_EQ(stage.stepsUntilReload(300), -1);
}

// The stage's goal and hazards reach Goal and Fail through events bound in the scene file.
class BalloonxWiringTest : public BalloonxTest {
protected:
    // The extra text begins with a comma because it continues the list of scene entries. The
    // hazard is a trigger and the goal a solid box, which covers both kinds of contact. The crate
    // has the same body and collider as the hand but sits on layer 0 instead of 3.
    BalloonxWiringTest()
        : BalloonxTest(R"(,
  {"name": "Hazard", "position": [0, -10, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4]},
    {"type": "PlayerTouch", "touched": [{"target": "Balloon", "component": "BalloonControllerx", "method": "Fail"}]}]},
  {"name": "Goal", "position": [0, -20, 0], "components": [
    {"type": "BoxCollider", "size": [4, 1, 4]},
    {"type": "PlayerTouch", "touched": [{"target": "Balloon", "component": "BalloonControllerx", "method": "Goal"}]}]},
  {"name": "Crate", "layer": 0, "position": [20, 0, 0], "components": [
    {"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.1}]})") {}
};

TEST_F(BalloonxWiringTest, OnlyThePlayersBodiesSetOffTheHazardAndTheGoal) {
    auto& crate = stage.component<engine::RigidBody>("Crate");
    crate.setPosition({0, -10, 0});
    stage.steps(3);
    // The goal's box is one unit high around y = -20, so its top is at -19.5. A sphere of radius
    // 0.1 centred at -19.4 just rests on it, giving a contact without starting deep inside the
    // box.
    crate.setPosition({0, -19.4f, 0});
    stage.steps(3);
    EXPECT_EQ(bx.isFail, 0);
    EXPECT_EQ(bx.isGoal, 0);

    // The hazard can go first because a clear is still accepted after a failure.
    hand.setPosition({0, -10, 0});
    stage.steps(3);
    EXPECT_GT(bx.isFail, 0) << "the trigger volume";
    hand.setPosition({0, -19.4f, 0});
    stage.steps(3);
    EXPECT_GT(bx.isGoal, 0) << "the solid goal";
}

// With gravity, and the hand tied to the balloon's kinematic body by a string that holds only
// while the balloon is shown.
TEST(BalloonStringTest, HoldsTheHandOnlyWhileTheBalloonIsShown) {
    std::string scene = riderAndBalloon(R"({"type": "RigidBody", "isKinematic": true},
    {"type": "FixedJoint", "connectedBody": "Rider/Hand"},
    {"type": "BalloonString", "balloon": "Balloon", "joint": "Balloon"},
    )" + std::string(kBalloonx));
    // Replaces the 20 characters of the zero gravity entry. The search text must match the shared
    // scene exactly, spaces included: if it is not found, replace throws std::out_of_range.
    scene.replace(scene.find(R"("gravity": [0, 0, 0])"), 20, R"("gravity": [0, -9.81, 0])");
    stage_test::JoystickStage stage(scene);
    engine::Node& hand = stage.node("Hand");
    engine::Node& balloon = stage.node("Balloon");
    auto& joint = stage.component<engine::FixedJoint>("Balloon");

    stage.steps(10);
    EXPECT_FALSE(joint.isHolding());
    EXPECT_LT(hand.position().y, 1.9f) << "no balloon, nothing holds the hand";

    stage.hold(0, 1);
    stage.steps(20);
    EXPECT_TRUE(joint.isHolding());
    const Vec3 tie = balloon.position() - hand.position();
    EXPECT_NEAR(tie.y, 1.0f, 0.2f) << "the hand hangs about where the balloon was put above it";
    const float heldAt = hand.position().y;
    // Twenty steps at 0.05 lift the balloon by 1.0, and the 0.9 below leaves room for the joint to
    // stretch. Both flights together add about 2 to a start near 3, so the ceiling at 6 does not
    // interfere.
    stage.steps(20);
    EXPECT_GT(hand.position().y, heldAt + 0.9f) << "carried up by the balloon";
    EXPECT_LT(Vec3::distance(balloon.position() - hand.position(), tie), 0.6f) << "the tie gives a little as it pulls";

    stage.release();
    const float burstAt = hand.position().y;
    stage.steps(60);
    EXPECT_FALSE(joint.isHolding());
    EXPECT_LT(hand.position().y, burstAt - 1.0f) << "a burst balloon drops the character";
}

// ---- the plain balloon ---------------------------------------------------------------------

class BalloonTest : public ::testing::Test {
protected:
    // Unlike the other fixture, this one runs no frame of its own, so a test that needs the scene
    // started before any touch has to run one first.
    stage_test::JoystickStage stage{riderAndBalloon(R"({"type": "BalloonController", "rc": "Rider"})")};
    engine::Node& balloon = stage.node("Balloon");
};

TEST_F(BalloonTest, WaitsStillForTheFirstTouchWithTheRiderARagdollFromTheStart) {
    stage.frame();
    const Vec3 at = balloon.position();
    stage.steps(20);
    EXPECT_EQ(balloon.position(), at);
    EXPECT_FALSE(stage.component<engine::RigidBody>("Hand").isKinematic());
}

TEST_F(BalloonTest, AfterTheFingerLiftsItKeepsDriftingWithTheLastReading) {
    stage.hold(0.6f, 0.8f);
    stage.release();
    std::vector<Vec3> path{balloon.position()};
    // A hundred steps at 0.04 raise the balloon by 4, from 3 to about 7. That takes it past the
    // height of 6 where the other controller stops climbing.
    stage.steps(100, [&] { path.push_back(balloon.position()); });
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Vec3 d = path[i] - path[i - 1];
        EXPECT_NEAR(d.x, 0.03f, 1e-5f);
        EXPECT_NEAR(d.y, 0.04f, 1e-5f) << "no ceiling for this balloon";
        EXPECT_NEAR(d.z, 0.07f, 1e-5f);
    }
    // Still 1 after the release, where the other controller would have gone to 2 and burst.
    EXPECT_EQ(stage.component<game::BalloonController>("Balloon").check, 1);
}

TEST_F(BalloonTest, AReleaseWithoutADragKeepsItDriftingForward) {
    stage.tap();
    const Vec3 at = balloon.position();
    stage.steps(10);
    // Ten steps at 0.07 make 0.7. With no drag the reading is zero, so the height does not change.
    EXPECT_NEAR(balloon.position().z - at.z, 0.7f, 1e-4f);
    EXPECT_NEAR(balloon.position().y, at.y, 1e-6f);
}

} // namespace
