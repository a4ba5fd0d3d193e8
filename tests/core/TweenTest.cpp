/*
 * Drives tweens, sequences and curved paths through a Runtime frame by frame and compares the
 * results with values worked out by hand. The fixture gives each test a fresh scene with one node;
 * a test starts tweens on it, steps time with frames() or rt.frame(), then reads both the node and
 * the handle's isActive(). Expected values are therefore tied to frame counts: 30 frames of 1/60 s
 * make 0.5 s. The checks one frame before the end and on the last frame pin down when a tween
 * finishes. The CatmullRomPath tests need no scene and sample the curve directly.
 */
#include "support/ExpectNear.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using common::Vec3;
using engine::Ease;
namespace tween = engine::tween;

constexpr float kFrame = 1.0f / 60.0f;

using testing_support::expectNear;

// A component whose float a tween drives through a getter and a setter, as a UI graphic's
// alpha is.
class Fader final : public engine::Component {
public:
    // Starts at 1, which the float tween test relies on when it fades to 0.
    float alpha = 1.0f;
};
const auto reg = engine::registerComponent<Fader>("TestFader");

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.setScene(std::make_unique<engine::Scene>("tweens", &rt));
        node = scene().createNode("Mover");
    }
    engine::Scene& scene() { return *rt.scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame(kFrame);
    }
    // Asks the current scene's system, so after setScene() it would count the new scene's tweens.
    std::size_t playing() { return scene().system<engine::TweenSystem>().playingCount(); }

    engine::Runtime rt;
    // Not owned: the scene holds the node, so this dangles once a test destroys the node or
    // replaces the scene.
    engine::Node* node = nullptr;
};

TEST_F(TweenTest, EasesOverItsDurationAndEndsExactlyOnTime) {
    struct Case { const char* name; bool setEase; Ease ease; float halfWay; };
    // Heights half way from 0 to 10. OutQuad gives 1 - 0.5 x 0.5 = 0.75, so 7.5; InSine gives 1 -
    // cos(45 degrees), about 0.293, so 2.93. The first case never calls setEase(), so its
    // Ease::Linear goes unused and the 7.5 comes from the default.
    const Case cases[] = {
        {"default is OutQuad", false, Ease::Linear, 7.5f},
        {"Linear", true, Ease::Linear, 5.0f},
        {"InSine", true, Ease::InSine, 10.0f * (1.0f - std::cos(0.7853982f))},
        {"OutQuad", true, Ease::OutQuad, 7.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts y back to 0, since the previous case left it at 10. The 1 and 3 are there to show
        // that moveY leaves x and z alone.
        node->setPosition({1, 0, 3});
        engine::Tween t = tween::moveY(*node, 10.0f, 0.5f);
        if (c.setEase) t.setEase(c.ease);
        frames(15);
        EXPECT_NEAR(node->position().y, c.halfWay, 1e-3f);
        // Now 29 of the 30 frames have run, so the tween must still be active; the next frame ends
        // it.
        frames(14);
        EXPECT_TRUE(t.isActive());
        frames(1);
        EXPECT_FALSE(t.isActive());
        // Compared exactly, not within a tolerance: the last update has to land on the target
        // itself, with no rounding left over from the interpolation.
        EXPECT_EQ(node->position().y, 10.0f);
        EXPECT_EQ(node->position().x, 1.0f);
        EXPECT_EQ(node->position().z, 3.0f);
    }
    EXPECT_EQ(playing(), 0u);

    // 25 frames of 0.02 s sum to a little less than 0.5 in floats: still done on time.
    engine::Tween t = tween::moveY(*node, 0.0f, 0.5f);
    for (int i = 0; i < 25; ++i) rt.frame(0.02f);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, MovesTheWorldHeightUnderAScaledParent) {
    engine::Node* parent = scene().createNode("Parent");
    parent->setPosition({0, 2, 0});
    parent->setLocalScale({2, 2, 2});
    node->setParent(parent, false);
    // The target is a world height. With the parent at y = 2 and scaled by 2, the local height has
    // to become (10 - 2) / 2 = 4.
    tween::moveY(*node, 10.0f, 0.2f);
    frames(12);
    EXPECT_FLOAT_EQ(node->position().y, 10.0f);
    EXPECT_FLOAT_EQ(node->localPosition().y, 4.0f);
}

TEST_F(TweenTest, RunsOnScaledGameTime) {
    engine::Tween t = tween::scaleTo(*node, {3, 3, 3}, 1.0f).setEase(Ease::Linear);
    // With a scale of 0 the frames still run but game time stands still, so 120 of them must
    // neither move the tween nor end it.
    rt.time().setTimeScale(0.0f);
    frames(120);
    EXPECT_EQ(node->localScale(), Vec3::one());
    EXPECT_TRUE(t.isActive());
    // Each frame now counts 1/30 s, so the 1 s tween needs 30 frames. After 15 the scale is half
    // way from 1 to 3.
    rt.time().setTimeScale(2.0f);
    frames(15); // 0.5 s of game time
    expectNear(node->localScale(), {2, 2, 2}, 1e-4f);
    frames(15);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(node->localScale(), Vec3(3, 3, 3));
}

TEST_F(TweenTest, SequencePlaysTweensThenCallbacksInOrder) {
    std::vector<std::string> calls;
    engine::Sequence seq = tween::sequence(*node);
    seq.append(tween::moveY(*node, 4.0f, 0.5f).setEase(Ease::Linear));
    seq.appendCallback([&] { calls.push_back("after first at y=" + std::to_string(node->position().y)); });
    // This tween has to read its start value when its turn comes. At this point y is still 0, so a
    // start taken now would give a move from 0 to 0, and the check for 2 at frame 45 would fail.
    seq.append(tween::moveY(*node, 0.0f, 0.5f).setEase(Ease::Linear));
    seq.appendCallback([&] { calls.push_back("end"); });

    frames(15);
    EXPECT_NEAR(node->position().y, 2.0f, 1e-4f);
    EXPECT_TRUE(calls.empty());
    frames(15);
    ASSERT_EQ(calls.size(), 1u);
    // The text records y at the moment of the call, which proves that the tween's end value is
    // written before the callback runs, in the same frame.
    EXPECT_EQ(calls[0], "after first at y=4.000000");
    frames(15);
    EXPECT_NEAR(node->position().y, 2.0f, 1e-3f);
    // Frame 59 of 60: the second tween is still running, so the closing callback must not have
    // come yet.
    frames(14);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(seq.isActive());
    frames(1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(node->position().y, 0.0f);
}

TEST_F(TweenTest, EndlessSequenceRestartsFromItsStartValues) {
    // The bobbing of a thrower: to the absolute height 4, then back to where it began.
    node->setPosition({0, 1, 0});
    int loops = 0;
    engine::Sequence seq = tween::sequence(*node);
    seq.append(tween::moveY(*node, 4.0f, 0.85f));
    seq.append(tween::moveY(*node, 1.0f, 0.85f).setEase(Ease::InSine));
    seq.appendCallback([&] { ++loops; });
    // A count of -1 repeats without end, so the sequence is still active after the five loops
    // below.
    seq.setLoops(-1);

    // Both start outside the range 1 to 4, so the first frame replaces them.
    float low = 10.0f, high = -10.0f;
    for (int f = 0; f < 102 * 5; ++f) { // five loops of 1.7 s
        rt.frame(kFrame);
        low = std::min(low, node->position().y);
        high = std::max(high, node->position().y);
    }
    EXPECT_EQ(loops, 5);
    EXPECT_TRUE(seq.isActive());
    // Each loop has to begin again at 1. A bound well below or above the range would reveal a
    // restart from a wrong height or an overshoot.
    EXPECT_NEAR(low, 1.0f, 1e-3f);
    EXPECT_NEAR(high, 4.0f, 1e-2f);
    frames(51); // half way through the sixth loop: at the top
    EXPECT_NEAR(node->position().y, 4.0f, 1e-3f);
}

TEST_F(TweenTest, TweenLoopsRestartAndEnd) {
    // Three loops of 0.5 s are 1.5 s, or 90 frames: the tween is alive after 89 and done after 90.
    // The scale jumps back to 1 between loops but stays at 2 after the last.
    engine::Tween t = tween::scaleTo(*node, {2, 2, 2}, 0.5f).setEase(Ease::Linear).setLoops(3);
    frames(45); // 1.5 loops: half way again, from the start value
    EXPECT_NEAR(node->localScale().x, 1.5f, 1e-3f);
    frames(44);
    EXPECT_TRUE(t.isActive());
    frames(1);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(node->localScale().x, 2.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndDeadHandlesAreHarmless) {
    bool called = false;
    engine::Sequence seq = tween::sequence(*node);
    engine::Tween first = tween::moveY(*node, 6.0f, 1.0f).setEase(Ease::Linear);
    // The handle stays valid after the append, so the test can check below that killing the
    // sequence also ends the tween inside it.
    seq.append(first);
    seq.appendCallback([&] { called = true; });
    frames(30);
    // Half of the 1 s move from 0 to 6 has passed, so y stays at 3: kill() neither jumps to the
    // end value nor runs the pending callback.
    seq.kill();
    EXPECT_FALSE(seq.isActive());
    EXPECT_FALSE(first.isActive());
    frames(60);
    EXPECT_NEAR(node->position().y, 3.0f, 1e-3f);
    EXPECT_FALSE(called);
    EXPECT_EQ(playing(), 0u);

    // Repeated kills and calls on handles that were never given a tween must do nothing. The
    // setters still return a handle, so chained calls keep working on an empty one.
    seq.kill();
    first.kill();
    engine::Sequence().kill();
    engine::Tween().kill();
    EXPECT_FALSE(engine::Tween().setEase(Ease::Linear).setLoops(-1).isActive());
    // Appending to a killed sequence must not revive it. The 60 frames are long enough for the 1 s
    // tween, so its callback would have shown up.
    seq.append(tween::moveY(*node, 1.0f, 1.0f)).appendCallback([&] { called = true; });
    frames(60);
    EXPECT_FALSE(called);

    // Killing a tween that is in a sequence kills the sequence.
    engine::Sequence other = tween::sequence(*node);
    engine::Tween inner = tween::scaleTo(*node, {2, 2, 2}, 1.0f);
    other.append(inner).appendCallback([&] { called = true; });
    frames(10);
    inner.kill();
    EXPECT_FALSE(other.isActive());
    frames(60);
    EXPECT_FALSE(called);
}

TEST_F(TweenTest, RefusesToAppendATweenThatAlreadyPlays) {
    engine::LogCapture log;
    engine::Tween playingAlone = tween::scaleTo(*node, {2, 2, 2}, 1.0f).setEase(Ease::Linear);
    frames(30);
    engine::Sequence seq = tween::sequence(*node);
    // The tween has already played for 30 frames, so the sequence refuses it and logs the reason.
    // The refusal must leave it running alone: it still reaches 2 after 60 frames in all.
    seq.append(playingAlone);
    EXPECT_TRUE(log.contains("cannot be appended"));
    frames(30);
    EXPECT_FALSE(playingAlone.isActive());
    EXPECT_EQ(node->localScale().x, 2.0f);
}

TEST_F(TweenTest, DiesWithItsNodeWithoutCallbacks) {
    engine::Node* other = scene().createNode("Other");
    // Shared by the three sequences below, so one check at the end shows that none of them ran its
    // callback.
    bool called = false;
    engine::Sequence owned = tween::sequence(*node);
    owned.append(tween::moveY(*node, 5.0f, 0.5f)).appendCallback([&] { called = true; });
    // A sequence owned by one node that moves another dies with the other too.
    engine::Sequence moving = tween::sequence(*node);
    moving.append(tween::scaleTo(*other, {2, 2, 2}, 0.5f)).appendCallback([&] { called = true; });
    engine::Tween alone = tween::punchScale(*other, {1, 1, 1}, 0.5f);
    // Owned by a component that is destroyed while its node lives on.
    auto* fader = node->addComponent<Fader>();
    engine::Sequence ownedByComponent = tween::sequence(*fader);
    ownedByComponent.append(tween::scaleTo(*node, {2, 2, 2}, 0.5f)).appendCallback([&] { called = true; });
    frames(10);
    // The node being scaled survives here; the sequence ends because its owner, the component, is
    // gone.
    scene().destroy(fader);
    EXPECT_FALSE(ownedByComponent.isActive());

    scene().destroy(other);
    EXPECT_FALSE(moving.isActive()); // at once, not at the next update
    EXPECT_FALSE(alone.isActive());
    // Still alive because both its owner and its target are the first node, which is destroyed
    // next.
    EXPECT_TRUE(owned.isActive());
    scene().destroy(node);
    EXPECT_FALSE(owned.isActive());
    frames(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(playing(), 0u);
}

TEST_F(TweenTest, FloatTweenStopsCallingItsSetterOnceTheOwnerIsGone) {
    auto* fader = node->addComponent<Fader>();
    int writes = 0;
    // Both lambdas hold a raw pointer to the component. The tween has to stop calling them once
    // the owner passed as first argument is destroyed, or they would touch freed memory.
    engine::Tween t = tween::floatTo(
        *fader, [fader] { return fader->alpha; },
        [fader, &writes](float a) {
            fader->alpha = a;
            ++writes;
        },
        0.0f, 0.5f);
    frames(15);
    EXPECT_NEAR(fader->alpha, 0.25f, 1e-4f); // OutQuad: three quarters of the way down
    // One write per frame. The count must stay at 15 after the destroy, which shows that the
    // setter is not called again.
    EXPECT_EQ(writes, 15);
    scene().destroy(fader);
    EXPECT_FALSE(t.isActive());
    frames(2);
    EXPECT_EQ(writes, 15);
    EXPECT_EQ(playing(), 0u);
}

TEST_F(TweenTest, HandlesOutliveTheirScene) {
    engine::Tween t = tween::moveY(*node, 2.0f, 1.0f);
    engine::Sequence seq = tween::sequence(*node);
    frames(1);
    // Replaces the scene the tweens live in, so `node` must not be used from here on. The two
    // handles remain and have to act as dead ones, even when one is appended to the other.
    rt.setScene(std::make_unique<engine::Scene>("next", &rt));
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(seq.isActive());
    t.kill();
    seq.kill();
    seq.append(t);
    frames(1);
}

TEST_F(TweenTest, CallbackMayStartTheNextSequence) {
    // The arrival of a travel starts the bobbing from inside the travel's callback.
    node->setPosition({0, 0, 0});
    engine::Sequence seq = tween::sequence(*node);
    seq.append(tween::moveY(*node, 2.0f, 0.5f));
    // Captures `seq` by reference, so the assignment inside replaces the handle that the test
    // checks afterwards.
    seq.appendCallback([&] {
        // The lambda goes on using its captures after this kill, so the callback object has to
        // stay alive until it returns, although its sequence has ended.
        seq.kill(); // the running sequence kills and replaces itself
        seq = tween::sequence(*node);
        seq.append(tween::moveY(*node, 6.0f, 0.5f).setEase(Ease::Linear));
        seq.setLoops(-1);
    });
    frames(30);
    EXPECT_EQ(node->position().y, 2.0f);
    ASSERT_TRUE(seq.isActive());
    frames(1); // the new sequence starts in the update after the callback
    // One frame of a linear move from 2 to 6 in 30 frames adds 4/30, about 0.13.
    EXPECT_NEAR(node->position().y, 2.0f + 4.0f / 30.0f, 1e-3f);
    // A count of 1 shows that the killed sequence was removed and only its replacement is left.
    EXPECT_EQ(playing(), 1u);
}

TEST_F(TweenTest, PunchSwingsAboutRestAndSettlesOnIt) {
    struct Case { float elasticity; bool goesBelowRest; };
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.elasticity);
        // The rest scale differs by axis, 1 and 2, while the punch is 0.6 on each. The offsets
        // must match, so the punch is added to the rest scale and not multiplied with it.
        node->setLocalScale({1, 2, 1});
        engine::Tween t = tween::punchScale(*node, {0.6f, 0.6f, 0.6f}, 0.3f, 10, c.elasticity);
        float high = 0.0f, low = 10.0f;
        int crossings = 0;
        float previous = 0.0f;
        // 18 frames are the whole 0.3 s, so the last one must put back the exact rest scale.
        for (int f = 0; f < 18; ++f) {
            rt.frame(kFrame);
            const float offset = node->localScale().x - 1.0f;
            EXPECT_NEAR(node->localScale().y - 2.0f, offset, 1e-5f);
            high = std::max(high, offset);
            low = std::min(low, offset);
            // Counts changes between above rest and not above it. `previous` starts at 0, so the
            // first rise already counts as one.
            if ((offset > 0.0f) != (previous > 0.0f)) ++crossings;
            previous = offset;
        }
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(node->localScale(), Vec3(1, 2, 1));
        EXPECT_GT(high, 0.3f);
        EXPECT_LE(high, 0.6f);
        if (c.goesBelowRest) {
            EXPECT_LT(low, -0.1f);
            EXPECT_GE(crossings, 3);
        } else {
            EXPECT_GE(low, 0.0f);
        }
    }
}

TEST_F(TweenTest, QuickPunchesDoNotDriftTheScale) {
    // Taps in quick succession, as on the balloon: each punch starts before the last ends.
    for (int tap = 0; tap < 5; ++tap) {
        // Each punch lasts 9 frames but the next comes after 3, so later ones start on a scale
        // that is off its rest. If they took that scale as their rest, the node would not return
        // exactly to one.
        tween::punchScale(*node, {20, 20, 20}, 0.15f, 10, 1.0f);
        frames(3);
    }
    frames(10);
    EXPECT_EQ(node->localScale(), Vec3::one());
}

TEST(CatmullRomPath, PassesThroughEveryPointAtAnEvenSpeed) {
    const std::vector<Vec3> points{{0, 0, 0}, {0, 6, 6}, {0, 0, 10}, {3, 1, 12}};
    const engine::CatmullRomPath path(points, 10);
    EXPECT_EQ(path.at(0.0f), points.front());
    EXPECT_EQ(path.at(1.0f), points.back());
    // The straight lines between the points add up to about 19.4, so a curve through them must be
    // longer.
    EXPECT_GT(path.length(), 20.0f);

    const int samples = 4000;
    std::vector<float> closest(points.size(), 1e9f);
    float longestStep = 0.0f, shortestStep = 1e9f;
    Vec3 previous = path.at(0.0f);
    for (int i = 1; i <= samples; ++i) {
        const Vec3 p = path.at(static_cast<float>(i) / samples);
        // At a length of 20, the 4000 samples lie 0.005 apart, so one of them has to come within
        // 0.01 of each point the curve passes through.
        for (std::size_t k = 0; k < points.size(); ++k) closest[k] = std::min(closest[k], Vec3::distance(p, points[k]));
        const float step = Vec3::distance(previous, p);
        longestStep = std::max(longestStep, step);
        shortestStep = std::min(shortestStep, step);
        previous = p;
    }
    for (float d : closest) EXPECT_LT(d, 0.01f);
    // Segments of 8.5, 7.2 and 3.6 in equal times would differ by more than twice.
    EXPECT_LT(longestStep / shortestStep, 1.5f);
}

// No points give zero, and a single point gives itself even with a second argument of 0. Two equal
// points make a path of no length, where dividing by the length would yield NaN.
TEST(CatmullRomPath, DegenerateInputsStayFinite) {
    EXPECT_EQ(engine::CatmullRomPath({}, 10).at(0.5f), Vec3::zero());
    EXPECT_EQ(engine::CatmullRomPath({{1, 2, 3}}, 0).at(0.5f), Vec3(1, 2, 3));
    const engine::CatmullRomPath same({{1, 1, 1}, {1, 1, 1}}, 10);
    EXPECT_EQ(same.at(0.3f), Vec3(1, 1, 1));
}

TEST_F(TweenTest, PathTweenTravelsFromWhereTheNodeIsThroughItsPoints) {
    // A thrower's travel to a point 10 ahead: through its position, 6 up and 4 short of the
    // point, and the point; 1.7 s, linear.
    const Vec3 p0{1, 2, 3};
    const Vec3 p1{1, 8, 9};
    const Vec3 p2{1, 2, 13};
    node->setPosition(p0);
    // The turn must survive the journey: the path moves the node without facing it along the
    // curve.
    node->setRotation(common::Quat::euler(0, 30, 0));
    bool arrived = false;
    engine::Sequence seq = tween::sequence(*node);
    seq.append(tween::localPath(*node, {p0, p1, p2}, 1.7f, 10).setEase(Ease::Linear));
    seq.appendCallback([&] { arrived = true; });

    float nearP1 = 1e9f;
    float stepMax = 0.0f;
    Vec3 previous = p0;
    // 1.7 s are 102 frames. The loop stops one short, so the callback must come in the single
    // frame after it.
    for (int f = 0; f < 101; ++f) {
        rt.frame(kFrame);
        nearP1 = std::min(nearP1, Vec3::distance(node->position(), p1));
        stepMax = std::max(stepMax, Vec3::distance(node->position(), previous));
        previous = node->position();
    }
    EXPECT_FALSE(arrived);
    rt.frame(kFrame);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(node->localPosition(), p2);
    EXPECT_LT(nearP1, stepMax); // within one frame's travel of the top point
    expectNear(node->eulerAngles(), {0, 30, 0}, 1e-3f);

    // A path that does not begin where the node is starts from the node: no jump.
    node->setPosition({0, 0, 0});
    tween::localPath(*node, {{0, 0, 5}, {0, 0, 10}}, 1.0f).setEase(Ease::Linear);
    rt.frame(kFrame);
    // The path from 0 through 5 to 10 takes 60 frames, so the first covers about 0.17. Starting at
    // the first listed point would show 5 or more.
    EXPECT_NEAR(node->position().z, 10.0f / 60.0f, 0.02f);
}

} // namespace
