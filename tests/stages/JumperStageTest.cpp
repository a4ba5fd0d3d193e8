#include "support/ExpectNear.h"

#include "engine/camera/CameraRig.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "stages/DesBanana.h"
#include "stages/JoystickStage.h"
#include "stages/JumperController.h"
#include "stages/ObstaController.h"
#include "stages/TranpoController.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using common::Quat;
using common::Vec3;
using testing_support::expectNear;

constexpr float kMass = 40.0f;

// The figure: a ball of mass 40 on layer 3 with one hidden piece (on layer 9, which ignores
// the figure), above whatever `course` holds; the ring starts 2 below the figure's centre.
std::string jumperScene(const std::string& course, const char* gravity = "[0, -9.81, 0]",
                        const char* figureAt = "[0, 3, 0]") {
    return std::string(R"(
  {"name": "Physics", "components": [{"type": "PhysicsSettings", "gravity": )") + gravity + R"(,
                                      "ignoredLayerPairs": [[3, 9]]}]},
  {"name": "bananax", "layer": 3, "position": )" + figureAt + R"(, "components": [
    {"type": "RigidBody", "mass": 40}, {"type": "SphereCollider", "radius": 0.5},
    {"type": "JumperController", "rb": "bananax", "bod": "bananax", "circle": "Ring", "comp": "Comp",
     "level": "Hud/Label", "cam1": "Comp", "source": "bananax"},
    {"type": "DesBanana", "parts": ["bananax/Piece"], "rparts": ["bananax"]},
    {"type": "SkinnedMeshRenderer", "bones": ["bananax"]},
    {"type": "ImpulseSource"}],
   "children": [
    {"name": "Piece", "layer": 9, "components": [
      {"type": "MeshHolder", "mesh": "sphere"}, {"type": "MeshRenderer"},
      {"type": "MeshCollider", "isTrigger": true}, {"type": "RigidBody", "isKinematic": true}]}]},
  {"name": "Ring", "position": [0, 1, 0]},
  {"name": "Comp"},
  {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "raycastTarget": false}]}]})" +
           (course.empty() ? "" : ",\n" + course);
}

// A trampoline 4 wide and 1 thick whose top face is at y = 0, turned by `rotation`.
std::string trampoline(const char* name, const char* position = "[0, -0.5, 0]", const char* rotation = "[0, 0, 0]") {
    return std::string(R"({"name": ")") + name + R"(", "tag": "Tranp", "position": )" + position +
           R"(, "rotation": )" + rotation + R"(, "scale": [2, 2, 2], "components": [
      {"type": "BoxCollider", "size": [2, 0.5, 2]}, {"type": "TranpoController"}]})";
}

class JumperTest : public ::testing::Test {
protected:
    explicit JumperTest(const std::string& course, const char* gravity = "[0, -9.81, 0]",
                        const char* figureAt = "[0, 3, 0]")
        : stage(jumperScene(course, gravity, figureAt)) {
        stage.frame();
    }

    engine::LogCapture log;
    stage_test::JoystickStage stage;
    engine::Node& figure = stage.node("bananax");
    engine::Node& ring = stage.node("Ring");
    engine::RigidBody& rb = stage.component<engine::RigidBody>("bananax");
    game::JumperController& jc = stage.component<game::JumperController>("bananax");
    game::DesBanana& db = stage.component<game::DesBanana>("bananax");

    int level() { return stage.rt.store().getInt("SLevel", 1); }
    bool sent(const std::string& event) { return log.count("analytics event " + event) == 1; }
};

// ---- start -----------------------------------------------------------------------------

class JumperStartTest : public JumperTest {
protected:
    JumperStartTest() : JumperTest("") {}
};

TEST_F(JumperStartTest, HidesRingAndPanelLabelsTheLevelAndSendsStart) {
    EXPECT_FALSE(ring.isActiveSelf());
    EXPECT_FALSE(stage.node("Comp").isActiveSelf());
    EXPECT_FLOAT_EQ(jc.offset, 2.0f);
    EXPECT_EQ(stage.component<engine::Text>("Label").text(), "LEVEL1");
    EXPECT_TRUE(sent("Start1"));
    EXPECT_EQ(jc.db.get(), &db);
    EXPECT_EQ(jc.fj.get(), &stage.component<engine::FloatingJoystick>("FJ"));
}

// ---- the bounce ----------------------------------------------------------------------------

struct Bounce {
    const char* name;
    const char* rotation;  // of the trampoline
    float fallSpeed;       // the figure's downward speed when it is let go
    Vec3 impulse;          // what the bounce gives, whatever the fall
    friend void PrintTo(const Bounce& c, std::ostream* os) { *os << c.name; }
};

class JumperBounceTest : public JumperTest, public ::testing::WithParamInterface<Bounce> {
protected:
    JumperBounceTest() : JumperTest(trampoline("Tramp", "[0, -0.5, 0]", GetParam().rotation)) {}
    game::TranpoController& tc = stage.component<game::TranpoController>("Tramp");
};

TEST_P(JumperBounceTest, StopsTheFigureAndThrowsItAlongTheTrampolinesUp) {
    const Bounce b = GetParam();
    rb.setVelocity({1.5f, -b.fallSpeed, -0.7f});
    std::vector<Vec3> velocities;
    int bounced = -1;
    stage.steps(200, [&] {
        velocities.push_back(rb.velocity());
        if (bounced < 0 && tc.count == 1) bounced = static_cast<int>(velocities.size()) - 1;
    });
    ASSERT_GE(bounced, 0) << "no bounce";
    // The bounce's step ends with nothing but the impulse on a body at rest.
    expectNear(velocities[bounced] * kMass, b.impulse, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Trampolines, JumperBounceTest,
    ::testing::Values(Bounce{"flat_slow", "[0, 0, 0]", 1.0f, {0, 400, 0}},
                      Bounce{"flat_fast", "[0, 0, 0]", 14.0f, {0, 400, 0}},
                      // Turned about x so that its up is (0, 0.8, 0.6).
                      Bounce{"tilted", "[36.8699, 0, 0]", 6.0f, {0, 320, 240}}),
    [](const auto& info) { return std::string(info.param.name); });

class JumperTrampolineTest : public JumperTest {
protected:
    JumperTrampolineTest() : JumperTest(trampoline("Tramp") + R"(,
      {"name": "Stranger", "position": [6, 1, 0], "components": [
        {"type": "RigidBody"}, {"type": "SphereCollider", "radius": 0.5}]},
      )" + trampoline("Other", "[6, -0.5, 0]")) {}
    engine::Node& tramp = stage.node("Tramp");
    game::TranpoController& tc = stage.component<game::TranpoController>("Tramp");
    game::TranpoController& other = stage.component<game::TranpoController>("Other");
};

TEST_F(JumperTrampolineTest, ALandingPunchesTheTrampolineItEasesBackAtCountHundredAndANewLandingRestartsTheCount) {
    EXPECT_EQ(tc.jc.get(), &jc);
    EXPECT_EQ(tc.scale, (Vec3{2, 2, 2}));
    int landings = 0;
    stage.steps(80, [&] {
        if (tc.count == 1) ++landings;
        if (tc.count == 3) {
            EXPECT_NE(tramp.localScale(), tc.scale) << "swinging";
        }
        // Out of the way before it comes down again: it falls past everything for ever.
        if (tc.count == 5) figure.setPosition({50, 3, 0});
    });
    ASSERT_EQ(landings, 1);
    EXPECT_EQ(log.count("bananax"), 1) << "the figure is logged once per landing";
    EXPECT_EQ(tramp.localScale(), tc.scale) << "the punch settles on the rest scale";

    // Held at a swing's scale, the count of 100 eases it back to the start scale.
    stage.steps(99 - tc.count);
    ASSERT_EQ(tc.count, 99);
    tramp.setLocalScale({3, 3, 3});
    stage.steps(1);
    stage.steps(20);
    EXPECT_EQ(tramp.localScale(), tc.scale);
    EXPECT_EQ(tc.count, 120) << "the count goes on growing";

    // The figure comes down on it again: the count restarts.
    figure.setPosition({0, 1, 0});
    rb.setVelocity({0, -2, 0});
    stage.steps(10);
    EXPECT_GT(tc.count, 0);
    EXPECT_LT(tc.count, 10);
    EXPECT_EQ(log.count("bananax"), 2);

    // A body on another layer lands on the other trampoline without a bounce or a punch.
    EXPECT_EQ(other.count, 0);
    EXPECT_EQ(log.count("Stranger"), 0);
}

// ---- steering --------------------------------------------------------------------------

struct Steering {
    const char* name;
    float h, v;
    Vec3 ownAxis;  // the axis of the figure's own that it turns about
    Vec3 push;     // the velocity change of a step
    friend void PrintTo(const Steering& c, std::ostream* os) { *os << c.name; }
};

class JumperSteeringTest : public JumperTest, public ::testing::WithParamInterface<Steering> {
protected:
    // No gravity and no trampoline: only the steering moves the figure.
    JumperSteeringTest() : JumperTest("", "[0, 0, 0]", "[0, 30, 0]") {}
};

TEST_P(JumperSteeringTest, EveryStepTurnsFiftyDegreesAboutTheFiguresOwnAxisAndPushesUntilTheLift) {
    const Steering s = GetParam();
    // Turned first, so that its own axes are not the world's.
    const Quat start = Quat::euler(0, 90, 30);
    rb.setRotation(start);
    stage.hold(s.h, s.v);
    ASSERT_EQ(jc.check, 1);
    expectNear(jc.movementInput, {s.h, 0, s.v}, 1e-5f);

    Quat rotation = rb.rotation();
    Vec3 velocity = rb.velocity();
    stage.steps(3, [&] {
        const Quat expected = rotation * Quat::angleAxis(50.0f, s.ownAxis);
        EXPECT_NEAR(std::fabs(Quat::dot(rb.rotation(), expected)), 1.0f, 1e-5f);
        expectNear(rb.velocity() - velocity, s.push, 1e-4f);
        rotation = rb.rotation();
        velocity = rb.velocity();
    });

    stage.release();
    EXPECT_EQ(jc.check, 0);
    EXPECT_EQ(jc.movementInput, Vec3::zero());
    rotation = rb.rotation();
    velocity = rb.velocity();
    stage.steps(3);
    EXPECT_NEAR(std::fabs(Quat::dot(rb.rotation(), rotation)), 1.0f, 1e-6f) << "no turn after the lift";
    expectNear(rb.velocity(), velocity, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Joystick, JumperSteeringTest,
                         ::testing::Values(Steering{"right", 1, 0, {1, 0, 0}, {2.5f, 0, 0}},
                                           Steering{"up", 0, 1, {0, 0, 1}, {0, 0, 2.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the landing ring ------------------------------------------------------------------

class JumperRingTest : public JumperTest {
protected:
    // The figure hangs still above the ground, away from the trampoline, and is moved by hand.
    JumperRingTest()
        : JumperTest(trampoline("Tramp", "[10, 0.5, 0]") + R"(,
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})",
                     "[0, 0, 0]") {}
};

TEST_F(JumperRingTest, StaysHiddenUntilATrampolineIsBelowThenSitsOnItElseTrailsAtTheStartHeight) {
    figure.setPosition({2, 5, 1});
    stage.frame();
    EXPECT_FALSE(ring.isActiveSelf()) << "over the ground only";
    expectNear(ring.position(), {2, 3, 1}, 1e-5f);

    figure.setPosition({10.5f, 6, -0.5f});
    stage.frame();
    EXPECT_TRUE(ring.isActiveSelf());
    expectNear(ring.position(), {10.5f, 1, -0.5f}, 1e-3f);
    EXPECT_GE(log.count("(10.50, 1.00, -0.50)"), 1) << "the hit point is logged";

    // Back over the ground it trails the figure again, still shown.
    figure.setPosition({-3, 4, 2});
    stage.frame();
    EXPECT_TRUE(ring.isActiveSelf());
    expectNear(ring.position(), {-3, 2, 2}, 1e-5f);

    // Over nothing at all it stays where it was.
    figure.setPosition({100, 4, 2});
    stage.frame();
    expectNear(ring.position(), {-3, 2, 2}, 1e-5f);
}

// ---- the stage's ends ------------------------------------------------------------------

class JumperEndTest : public JumperTest {
protected:
    JumperEndTest()
        : JumperTest(trampoline("Tramp") + R"(,
      {"name": "Post", "position": [0, 5, 0], "components": [
        {"type": "BoxCollider", "size": [4, 1, 4]}, {"type": "ObstaController"}]})") {}
};

TEST_F(JumperEndTest, AnObstacleTouchFailsBreaksTheFigureAndShakesThenFrozenTapsAndObstaclesChangeNothing) {
    EXPECT_EQ(stage.component<game::ObstaController>("Post").jc.get(), &jc);
    // Bounced up into the post above the trampoline.
    for (int s = 0; s < 100 && jc.isFail == 0; ++s) stage.steps(1);
    ASSERT_EQ(jc.isFail, 1) << "the post was never touched";
    EXPECT_TRUE(stage.rt.scene()->system<engine::CameraRig>().isShaking());
    EXPECT_TRUE(sent("Fail1"));
    EXPECT_EQ(log.count("FGE"), 1);
    EXPECT_EQ(log.count("ef"), 1);
    EXPECT_EQ(db.isb, 1);
    EXPECT_FALSE(stage.component<engine::SkinnedMeshRenderer>("bananax").enabled());
    EXPECT_EQ(stage.node("Piece").parent(), nullptr);
    EXPECT_EQ(level(), 1);

    // Taps and drags after the end reach nothing, and the ring is frozen.
    const Vec3 ringAt = ring.position();
    stage.hold(1, 1);
    stage.release();
    stage.tap();
    EXPECT_EQ(jc.check, 0);
    EXPECT_EQ(jc.movementInput, Vec3::zero());
    EXPECT_EQ(ring.position(), ringAt);

    // A second touch of the post is a second obstacle contact: nothing more.
    figure.setPosition({0, 3.9f, 0});
    rb.setVelocity({0, 5, 0});
    stage.steps(5);
    EXPECT_EQ(log.count("analytics event Fail1"), 1);
    EXPECT_EQ(log.count("ef"), 1);
}

struct Ending {
    const char* name;
    std::vector<std::pair<int, const char*>> calls;  // steps run before each call, and the call
    int stepsToReload;                               // from the last call
    int level;                                       // stored when the scene reloads
    std::vector<const char*> events;                 // sent after Start1
    bool panel;                                      // the completion panel shown
    friend void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }
};

class JumperEndingTest : public JumperTest, public ::testing::WithParamInterface<Ending> {
protected:
    JumperEndingTest() : JumperTest("") {}
};

TEST_P(JumperEndingTest, ReloadsEightyNineStepsAfterTheFirstEndWithTheLevelRaisedByAnyClear) {
    const Ending e = GetParam();
    for (const auto& [before, call] : e.calls) {
        stage.steps(before);
        std::string(call) == "Goal" ? jc.Goal() : jc.Fail();
    }
    EXPECT_EQ(stage.node("Comp").isActiveSelf(), e.panel);
    EXPECT_EQ(level(), e.level) << "raised at once by a clear";
    for (const char* event : e.events) EXPECT_TRUE(sent(event)) << event;
    EXPECT_EQ(log.count("analytics event Goal1") + log.count("analytics event Fail1"),
              static_cast<int>(e.events.size()));
    EXPECT_EQ(stage.stepsUntilReload(400), e.stepsToReload);
    EXPECT_EQ(level(), e.level);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, JumperEndingTest,
    ::testing::Values(Ending{"clear", {{3, "Goal"}}, 89, 2, {"Goal1"}, true},
                      Ending{"failure", {{3, "Fail"}}, 89, 1, {"Fail1"}, false},
                      Ending{"second_clear_ignored", {{3, "Goal"}, {40, "Goal"}}, 49, 2, {"Goal1"}, true},
                      Ending{"failure_after_clear_ignored", {{3, "Goal"}, {20, "Fail"}}, 69, 2, {"Goal1"}, true},
                      // A clear after a failure shows the panel and raises the level, but the
                      // failure's count decides the reload.
                      Ending{"clear_after_failure", {{3, "Fail"}, {30, "Goal"}}, 59, 2, {"Fail1", "Goal1"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what the scene must hold ----------------------------------------------------------

TEST(JumperScene, AFigureOrJoystickOrBreakableFigureMissingRefusesTheSceneNamingIt) {
    const std::string canvas = R"({"name": "FJ", "components": [{"type": "RectTransform"}, {"type": "FloatingJoystick"}]})";
    const std::string figure = R"({"name": "bananax", "components": [{"type": "JumperController"}, {"type": "DesBanana"}]})";
    const std::string trampolineNode = R"({"name": "T1", "components": [{"type": "TranpoController"}]})";
    const std::string obstacle = R"({"name": "O1", "components": [{"type": "ObstaController"}]})";
    struct Case {
        std::string nodes;
        const char* error;  // "" when the scene loads
    };
    const Case cases[] = {
        {canvas + "," + figure + "," + trampolineNode + "," + obstacle, ""},
        {figure + "," + trampolineNode,
         "jumper.json: object 'bananax', component 'JumperController': the scene has no object 'FJ' with a FloatingJoystick"},
        {canvas + "," + R"({"name": "bananax", "components": [{"type": "JumperController"}]})",
         "jumper.json: object 'bananax', component 'JumperController': no DesBanana on this object"},
        {canvas + "," + trampolineNode,
         "jumper.json: object 'T1', component 'TranpoController': the scene has no object 'bananax' with a JumperController"},
        {canvas + R"(, {"name": "Course", "children": [)" + obstacle + "]}",
         "jumper.json: object 'Course/O1', component 'ObstaController': the scene has no object 'bananax' with a JumperController"},
    };
    for (const Case& c : cases) {
        auto r = engine::SceneLoader::loadSceneFromText(R"({"nodes": [)" + c.nodes + "]}", "jumper.json", "jumper", nullptr);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(static_cast<bool>(r.scene), std::string(c.error).empty()) << c.nodes;
    }
}

} // namespace
