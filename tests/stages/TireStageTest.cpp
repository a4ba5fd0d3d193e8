/*
 * Throws a tire with simulated finger drags in a small JSON scene and checks where its body goes.
 * A drag sets `isCheck` to 1, the release sets it to 2, and the next step applies the impulse,
 * frees the kinematic body and puts `isCheck` back to 0. Touching the character then sets `isAtt`,
 * parents the tire to the part it hit and makes it kinematic again. With mass 1 and no gravity,
 * the velocity after a throw from rest equals the impulse, so the tests compare the two directly.
 */
#include "engine/physics/RigidBody.h"
#include "stages/JoystickStage.h"
#include "stages/TireStage.h"

#include <gtest/gtest.h>

namespace {

using common::Vec3;

// A tire of mass 1 hanging in a world without gravity, with the character's chest straight
// behind it (world -z) and a crate on another layer off to the side.
constexpr const char* kTireStage = R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": [0, 0, 0]}]},
  {"name": "Dummy", "components": [{"type": "Animator"}, {"type": "Ragcontroller"}], "children": [
    {"name": "Chest", "layer": 3, "position": [0, 1, -2], "components": [
      {"type": "RigidBody"}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "Arm", "layer": 3, "position": [6, 1, -2], "components": [
      {"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]}]},
  {"name": "Crate", "position": [4, 1.5, -2], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"name": "Tire", "position": [0, 1, 0], "components": [
    {"type": "RigidBody", "mass": 1}, {"type": "SphereCollider", "radius": 0.4},
    {"type": "TireAttach", "ts": "Stage"}]},
  {"name": "C1"},
  {"name": "Stage", "components": [{"type": "TireSetting", "tire": "Tire", "rc": "Dummy", "c1": "C1"}]})";

class TireTest : public ::testing::Test {
protected:
    TireTest() { stage.frame(); }
    // Declared before the references below, which are initialised from it in declaration order.
    stage_test::JoystickStage stage{kTireStage};
    engine::Node& tire = stage.node("Tire");
    engine::RigidBody& body = stage.component<engine::RigidBody>("Tire");
    game::TireSetting& ts = stage.component<game::TireSetting>("Stage");

    void slingshot(float h, float v) {
        stage.hold(h, v);
        EXPECT_EQ(ts.isCheck, 1);
        stage.release();
        EXPECT_EQ(ts.isCheck, 2);
    }
};

TEST_F(TireTest, HangsStillUntilTheFingerLifts) {
    EXPECT_TRUE(body.isKinematic());
    stage.hold(0.5f, -0.5f);
    stage.steps(10);
    EXPECT_EQ(tire.position(), (Vec3{0, 1, 0}));
    // The stored aim has the drag's sideways part negated and its vertical part kept.
    EXPECT_EQ(ts.movementInput, (Vec3{-0.5f, -0.5f, 0}));
}

struct Throw {
    const char* name;
    float h, v;  // the drag; (0, 0) is a tap
    Vec3 impulse;
    bool withinOneFrame = false; // the tap's finger goes down and up in one frame
};

// TireTest is already a `::testing::Test`, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class TireThrowTest : public TireTest, public ::testing::WithParamInterface<Throw> {};

TEST_P(TireThrowTest, ThrowsBackwardsWithALiftAlongTheDragSidewaysAndAgainstItVertically) {
    const Throw t = GetParam();
    if (t.withinOneFrame)
        stage.tapWithinOneFrame();
    else
        t.h == 0 && t.v == 0 ? stage.tap() : slingshot(t.h, t.v);
    stage.steps(1);
    EXPECT_EQ(ts.isCheck, 0);
    EXPECT_FALSE(body.isKinematic());
    const Vec3 v = body.velocity();
    EXPECT_NEAR(v.x, t.impulse.x, 1e-4f);
    EXPECT_NEAR(v.y, t.impulse.y, 1e-4f);
    EXPECT_NEAR(v.z, t.impulse.z, 1e-4f);
}

// The impulses follow (2h, 1 - 2v, -3): for up_left, 2 * -0.6 = -1.2 and 1 - 2 * 0.8 = -0.6.
INSTANTIATE_TEST_SUITE_P(Drags, TireThrowTest,
                         ::testing::Values(Throw{"down", 0, -1, {0, 3, -3}}, Throw{"right", 1, 0, {2, 1, -3}},
                                           Throw{"tap", 0, 0, {0, 1, -3}},
                                           Throw{"tap_within_one_frame", 0, 0, {0, 1, -3}, true},
                                           Throw{"up_left", -0.6f, 0.8f, {-1.2f, -0.6f, -3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TireTest, ASecondThrowAddsToTheFlyingTire) {
    tire.setPosition({0, 1, 20}); // far from everything
    slingshot(1, 0);
    stage.steps(1);
    slingshot(1, 0);
    stage.steps(1);
    const Vec3 v = body.velocity();
    // Twice the single throw's (2, 1, -3), as the impulse adds to the velocity already there.
    EXPECT_NEAR(v.x, 4, 1e-4f);
    EXPECT_NEAR(v.y, 2, 1e-4f);
    EXPECT_NEAR(v.z, -6, 1e-4f);
}

TEST_F(TireTest, OnlyTheCharacterCatchesTheTireAndOnlyItsFirstTouchCounts) {
    // Into the crate, which is on another layer: it bounces off.
    tire.setPosition({4, 1.5f, 0});
    // Flying at (0, 1, -3), the tire of radius 0.4 meets the crate's face at z -1.5 with its
    // centre at z -1.1, risen by about 0.37 to 1.87, still below the crate's top at 2.
    stage.tap();
    stage.steps(60);
    EXPECT_EQ(ts.isAtt, 0);
    EXPECT_EQ(tire.parent(), nullptr);

    // Into the chest: it sticks there.
    body.setKinematic(true);
    tire.setPosition({0, 1, 0});
    stage.tap();
    stage.steps(60);
    ASSERT_EQ(ts.isAtt, 1);
    EXPECT_EQ(tire.parent(), &stage.node("Chest"));
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(stage.node("C1").isActiveSelf());
    EXPECT_FALSE(stage.component<engine::RigidBody>("Chest").isKinematic()) << "the character falls as a ragdoll";

    // Another body part running into it later changes nothing.
    stage.component<engine::RigidBody>("Arm").setPosition(tire.position() + Vec3{0.5f, 0, 0});
    // The arm's half-width of 0.15 at an offset of 0.5 reaches in to 0.35, inside the tire's
    // radius of 0.4, so the two overlap.
    stage.steps(5);
    EXPECT_EQ(tire.parent(), &stage.node("Chest"));

    // And the finger no longer aims or throws.
    const Vec3 aim = ts.movementInput;
    // Not done through slingshot, which expects `isCheck` to be 2 after the release; here it must
    // be 0.
    stage.hold(1, 1);
    stage.release();
    EXPECT_EQ(ts.isCheck, 0);
    EXPECT_EQ(ts.movementInput, aim);
}

} // namespace
