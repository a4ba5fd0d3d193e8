/*
 * Checks a floating joystick's value, visibility and drawn mesh while a pointer presses, drags and
 * lifts, one frame per step. The value is the finger's offset from the point where it pressed,
 * divided by the radius and capped at length 1. A table covers single drags; further tests switch
 * the joystick off in mid-drag, alternate between two joysticks and compare the held mesh with a
 * new build. The expected numbers rest on the default radius of 150 and a screen of 1080 x 1920.
 */
#include "engine/scene/Node.h"
#include "engine/ui/FloatingJoystick.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using common::Vec2;

// "FJ" as stage scenes have it: the lower two thirds of the screen.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "FJ", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.6667], "sizeOffset": [0, 0]},
      {"type": "FloatingJoystick"}]}]}
]})";

// h and v are the values expected after the move to `to`; shown says whether the press at `down`
// makes the joystick appear.
struct Drag {
    Vec2 down;
    Vec2 to;
    float h, v;
    bool shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Drag's namespace. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const Drag& d, std::ostream* out) {
    *out << "down " << d.down.x << "," << d.down.y << " to " << d.to.x << "," << d.to.y;
}

// TEST_P cases read their Drag through GetParam(). The TEST_F tests on this fixture have no
// parameter and must not call it, nor may SetUp, which both kinds share.
class FloatingJoystickTest : public ::testing::TestWithParam<Drag> {
protected:
    void SetUp() override {
        testing_support::loadScene(rt, kScene);
        fj = rt.scene()->find("FJ")->getComponent<engine::FloatingJoystick>();
        testing_support::frame(rt);
    }
    engine::Runtime rt;
    engine::FloatingJoystick* fj = nullptr;
};

TEST_P(FloatingJoystickTest, ValuesAreTheHandleOffsetOverTheRadius) {
    const Drag d = GetParam();
    testing_support::frameWith(rt, [&](engine::Input& in) { in.pointerDown(d.down); });
    EXPECT_EQ(fj->isShown(), d.shown);
    EXPECT_EQ(fj->horizontal(), 0.0f) << "the base appears under the finger";
    // The base has a meaningful position to compare only when the press brought the joystick up.
    if (d.shown) {
        EXPECT_EQ(fj->basePosition(), d.down);
    }

    testing_support::frameWith(rt, [&](engine::Input& in) { in.pointerMove(d.to); });
    EXPECT_NEAR(fj->horizontal(), d.h, 1e-4f);
    EXPECT_NEAR(fj->vertical(), d.v, 1e-4f);
    // The small allowance is for rounding: a diagonal scaled back to the rim can come out a hair
    // longer than 1.
    EXPECT_LE(fj->direction().length(), 1.0f + 1e-5f);
    EXPECT_EQ(fj->mesh().vertices().empty(), !d.shown) << "base and handle drawn while shown";

    testing_support::frameWith(rt, [&](engine::Input& in) { in.pointerUp(); });
    EXPECT_FALSE(fj->isShown());
    EXPECT_EQ(fj->horizontal(), 0.0f);
    EXPECT_EQ(fj->vertical(), 0.0f);
    EXPECT_TRUE(fj->mesh().vertices().empty()) << "hidden once the finger lifts";
}

// With a radius of 150, a drag of 75 gives 0.5, and (-60, 90) gives (-0.4, 0.6). A drag of (300,
// 300) is about 424 long, so it is scaled back to length 1, or 0.70711 on each axis.
INSTANTIATE_TEST_SUITE_P(Drags, FloatingJoystickTest,
                         ::testing::Values(Drag{{540, 400}, {540, 400}, 0, 0, true},
                                           Drag{{540, 400}, {615, 400}, 0.5f, 0, true},
                                           Drag{{540, 400}, {540, 250}, 0, -1, true},
                                           Drag{{540, 400}, {840, 400}, 1, 0, true},
                                           Drag{{540, 400}, {840, 700}, 0.70711f, 0.70711f, true},
                                           Drag{{200, 600}, {140, 690}, -0.4f, 0.6f, true},
                                           // The top of its area, 1280, and a drag beyond it.
                                           Drag{{540, 1270}, {540, 1900}, 0, 1, true},
                                           // A press above its area: nothing appears, nothing moves.
                                           Drag{{540, 1500}, {700, 1500}, 0, 0, false}));

// The drag of 150 equals the radius, so the value is at its full 1 before the switch. No frame
// runs between setEnabled and the checks: the reset has to happen within the call itself.
TEST_F(FloatingJoystickTest, SwitchedOffMidDragItStopsSteering) {
    testing_support::frameWith(rt, [](engine::Input& in) { in.pointerDown({540, 400}); });
    testing_support::frameWith(rt, [](engine::Input& in) { in.pointerMove({690, 400}); });
    EXPECT_FLOAT_EQ(fj->horizontal(), 1.0f);
    fj->setEnabled(false);
    EXPECT_EQ(fj->horizontal(), 0.0f);
    EXPECT_FALSE(fj->isShown());
}

// Each press drags the joystick it landed on, however many were dragged before it.
TEST(FloatingJoysticks, EachPressSteersTheJoystickUnderIt) {
    // Two joysticks split the screen at x = 540, so presses at x = 270 and x = 810 land in the
    // middle of the left and the right one.
    engine::Runtime run;
    testing_support::loadScene(run, R"({"nodes": [
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Left", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeOffset": [0, 0]},
          {"type": "FloatingJoystick"}]},
        {"name": "Right", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]},
          {"type": "FloatingJoystick"}]}]}
    ]})");
    auto* left = run.scene()->find("Left")->getComponent<engine::FloatingJoystick>();
    auto* right = run.scene()->find("Right")->getComponent<engine::FloatingJoystick>();
    testing_support::frame(run);
    // The finger stays down when this returns, so that the value can be read while held. Lift it
    // before steering again.
    auto steer = [&](Vec2 from, float dx) {
        testing_support::frameWith(run, [&](engine::Input& in) { in.pointerDown(from); });
        testing_support::frameWith(run, [&](engine::Input& in) { in.pointerMove({from.x + dx, from.y}); });
    };
    steer({270, 400}, 75);
    EXPECT_FLOAT_EQ(left->horizontal(), 0.5f);
    testing_support::frameWith(run, [](engine::Input& in) { in.pointerUp(); });
    steer({810, 400}, -150);
    EXPECT_FLOAT_EQ(right->horizontal(), -1.0f);
    // The left joystick was released before this press, so a value other than 0 here would mean
    // the second drag had reached it too.
    EXPECT_EQ(left->horizontal(), 0.0f);
    testing_support::frameWith(run, [](engine::Input& in) { in.pointerUp(); });
    // Going back to the first joystick shows that the drag on the second one left no lasting hold
    // on the pointer.
    steer({270, 400}, -75);
    EXPECT_FLOAT_EQ(left->horizontal(), -0.5f);
}

// Held, the joystick moves its handle's vertices rather than building them anew: what it
// draws must still be what a fresh build of the same state gives, whatever changed between.
TEST_F(FloatingJoystickTest, DrawsWhatAFreshBuildDrawsWhileTheFingerMoves) {
    struct Case {
        const char* name;
        std::function<void(engine::FloatingJoystick&)> change;
    };
    // Each change is one that could make reused vertices stale; the first entry changes nothing
    // and covers the plain move.
    const Case cases[] = {
        {"only the finger", [](engine::FloatingJoystick&) {}},
        {"the handle's colour", [](engine::FloatingJoystick& j) { j.handleColor = {1, 0, 0, 1}; }},
        {"the base's colour", [](engine::FloatingJoystick& j) { j.baseColor = {0, 0, 1, 1}; }},
        {"the radius", [](engine::FloatingJoystick& j) { j.radius = 90.0f; }},
        {"the joystick's place", [](engine::FloatingJoystick& j) { j.node().setLocalScale({1.5f, 1.5f, 1.0f}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case keeps a changed colour, radius or scale from carrying over
        // to the next.
        engine::Runtime run;
        testing_support::loadScene(run, kScene);
        auto* j = run.scene()->find("FJ")->getComponent<engine::FloatingJoystick>();
        testing_support::frameWith(run, [](engine::Input& in) { in.pointerDown({540, 400}); });
        testing_support::frameWith(run, [](engine::Input& in) { in.pointerMove({600, 430}); });
        // The change falls between two moves, so the next frame starts from a mesh that was drawn
        // for the old state.
        c.change(*j);
        // This offset of (-60, 120) is about 134 long: inside the default radius of 150 but beyond
        // the reduced one of 90, so the radius case also crosses the rim.
        testing_support::frameWith(run, [](engine::Input& in) { in.pointerMove({480, 520}); });
        engine::VertexList fresh;
        // Called directly, the build fills a separate list from the joystick's present state, to
        // be set against the mesh that the frames produced.
        j->onPopulateMesh(fresh);
        const auto& drawn = j->mesh().vertices();
        // This has to stop the test on a mismatch, because the loop indexes both lists by the size
        // of one.
        ASSERT_EQ(drawn.size(), fresh.vertices().size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            // Positions are compared exactly, so moving the vertices must give the very same
            // floats as building them.
            EXPECT_EQ(drawn[i].position, fresh.vertices()[i].position) << "vertex " << i;
            EXPECT_EQ(drawn[i].color, fresh.vertices()[i].color) << "vertex " << i;
        }
        EXPECT_EQ(j->mesh().indices(), fresh.indices());
    }
}

} // namespace
