/*
 * Pins down when components get their hooks, by driving a runtime frame by frame and comparing the
 * recorded sequence with an expected one. Within a frame the waiting starts run first, then the
 * physics step, then the frame hooks. Switching on or off and destroying call their hooks at once,
 * even from inside another hook. Several tests empty the list again after their setup, so that the
 * comparison covers only the frames that follow.
 */
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Node;

// Records every hook it gets as "NodeName:hook" into one shared list, so that tests can
// assert on the order across components. `onPhysics` and `onFrameDo` let a test act
// inside a hook.
std::vector<std::string> calls;

// A hook that has an action writes its own entry first, so whatever the action sets off is listed
// after the hook that caused it, as in Killer:physics followed by Victim:disable.
class Recorder final : public engine::Component {
public:
    std::function<void(Recorder&)> onPhysics;
    std::function<void(Recorder&)> onFrameDo;
    std::function<void(Recorder&)> onStartDo;

    void onEnable() override { note("enable"); }
    void onStart() override {
        note("start");
        if (onStartDo) onStartDo(*this);
    }
    void onPhysicsStep() override {
        note("physics");
        if (onPhysics) onPhysics(*this);
    }
    void onFrame() override {
        note("frame");
        if (onFrameDo) onFrameDo(*this);
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

private:
    // The name is read at the time of the call, so a renamed node is listed under its new name
    // from then on.
    void note(const char* hook) { calls.push_back(node().name() + ":" + hook); }
};
const auto reg = engine::registerComponent<Recorder>("TestRecorder");

class Lifecycle : public ::testing::Test {
protected:
    // The list outlives the fixture, so entries left by an earlier test have to go before the new
    // scene is made.
    void SetUp() override {
        calls.clear();
        rt.setScene(std::make_unique<engine::Scene>("life", &rt));
    }
    engine::Scene& scene() { return *rt.scene(); }
    // One physics step and one frame.
    void stepFrame() { rt.frame(engine::Time::kFixedStep); }

    engine::Runtime rt;
};

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, StartRunsOnceBeforeThePhysicsStepAndTheFrame) {
    Node* a = scene().createNode("A");
    a->addComponent<Recorder>();
    EXPECT_EQ(calls, (Calls{"A:enable"}));
    stepFrame();
    stepFrame();
    EXPECT_EQ(calls, (Calls{"A:enable", "A:start", "A:physics", "A:frame", "A:physics", "A:frame"}));
}

TEST_F(Lifecycle, RunTimeCopiesStartBeforeTheNextFrameHooksNotInsideTheCopy) {
    Node* spawner = scene().createNode("Spawner");
    Node* prototype = scene().createNode("Proto");
    prototype->addComponent<Recorder>();
    prototype->setActive(false); // inactive: never starts, its copies do once active
    auto* rec = spawner->addComponent<Recorder>();
    rec->onFrameDo = [&](Recorder&) {
        if (scene().find("Copy")) return;
        Node* copy = scene().instantiate(*prototype);
        // Renamed while still inactive: setActive calls onEnable at once, and that entry must read
        // Copy:enable. The new name also lets the guard above find the copy on the second frame,
        // so only one is made.
        copy->setName("Copy");
        copy->setActive(true);
    };
    // Drops Spawner:enable and also the prototype's enable and disable, since that node was still
    // active when its recorder was added.
    calls.clear();
    stepFrame();
    EXPECT_EQ(calls, (Calls{"Spawner:start", "Spawner:physics", "Spawner:frame", "Copy:enable"}));
    calls.clear();
    stepFrame();
    // The copy was enabled after the first frame's start pass, so its start waits for the next
    // pass and then comes ahead of the physics hooks of both nodes.
    EXPECT_EQ(calls, (Calls{"Copy:start", "Spawner:physics", "Copy:physics", "Spawner:frame", "Copy:frame"}));
}

TEST_F(Lifecycle, DestroyInsideAHookStopsLaterHooksAtOnce) {
    Node* killer = scene().createNode("Killer");
    Node* victim = scene().createNode("Victim");
    auto* k = killer->addComponent<Recorder>();
    victim->addComponent<Recorder>();
    engine::Ref<Node> victimRef(victim);
    bool seenAbsent = false;
    // Killer comes first in the pass, so Victim is destroyed while its own physics hook of the
    // same step is still due. Its disable and destroy run inside this call, and right after it the
    // reference and the lookup must both come up empty.
    k->onPhysics = [&](Recorder&) {
        scene().destroy(victim);
        seenAbsent = !victimRef && scene().find("Victim") == nullptr;
    };
    stepFrame();
    EXPECT_TRUE(seenAbsent);
    EXPECT_EQ(calls, (Calls{"Killer:enable", "Victim:enable", "Killer:start", "Victim:start", "Killer:physics",
                            "Victim:disable", "Victim:destroy", "Killer:frame"}));
}

TEST_F(Lifecycle, InactiveNodesGetNoHooksAndStartWhenActivated) {
    Node* parent = scene().createNode("Parent");
    Node* child = scene().createNode("Child", parent);
    parent->setActive(false);
    // Added under an inactive parent, so not even onEnable is called.
    auto* rec = child->addComponent<Recorder>();
    stepFrame();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(rec->started());

    parent->setActive(true);
    stepFrame();
    // Disabling calls onDisable at once and the frame after it adds nothing, which is why the
    // expected list holds a single round of hooks.
    rec->setEnabled(false);
    stepFrame();
    EXPECT_EQ(calls, (Calls{"Child:enable", "Child:start", "Child:physics", "Child:frame", "Child:disable"}));
    EXPECT_FALSE(rec->receivesHooks());
}

TEST_F(Lifecycle, AComponentSwitchedOnByAnotherOnesStartStartsBeforeItsFirstHook) {
    // The earlier one waits in the list of those to start and was passed over as not live
    // in the very pass that switches it on.
    Node* late = scene().createNode("Late");
    late->addComponent<Recorder>();
    late->setActive(false);
    Node* starter = scene().createNode("Starter");
    starter->addComponent<Recorder>()->onStartDo = [late](Recorder&) { late->setActive(true); };
    calls.clear();
    stepFrame();
    // Late comes before Starter in the physics and frame passes because its node was created
    // first, although it started second.
    EXPECT_EQ(calls, (Calls{"Starter:start", "Late:enable", "Late:start", "Late:physics", "Starter:physics",
                            "Late:frame", "Starter:frame"}));
}

TEST_F(Lifecycle, HooksFollowTheFixedStepAndTheTimeScale) {
    Node* a = scene().createNode("A");
    a->addComponent<Recorder>();
    auto count = [](const char* what) { return std::count(calls.begin(), calls.end(), std::string("A:") + what); };
    // Sixty frames of 1/60 s make one second, which holds 50 fixed steps, so some of these frames
    // run no physics step.
    for (int i = 0; i < 60; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_EQ(count("physics"), 50);
    EXPECT_EQ(count("frame"), 60);
    EXPECT_EQ(rt.time().stepCount, 50);

    // A scale of zero halts the physics steps but not the frame hooks, which then see a deltaTime
    // of 0.
    rt.time().setTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_EQ(count("physics"), 50);
    EXPECT_EQ(count("frame"), 120);
    EXPECT_EQ(rt.time().deltaTime, 0.0f);

    // At double speed the same 60 frames cover two seconds of game time: 100 steps on top of the
    // earlier 50.
    rt.time().setTimeScale(2.0f);
    for (int i = 0; i < 60; ++i) rt.frame(1.0f / 60.0f);
    EXPECT_EQ(count("physics"), 150);
}

// Two scene systems: the later one makes the earlier one on its first frame, as a UI
// button that starts the first tween of a scene does.
struct EarlySystem final : engine::SceneSystem {
    explicit EarlySystem(engine::Scene&) {}
    int order() const override { return -10; }
    void afterFrame(float) override { calls.push_back("early"); }
};
struct LateSystem final : engine::SceneSystem {
    explicit LateSystem(engine::Scene& s) : scene(s) {}
    int order() const override { return 10; }
    void afterFrame(float) override {
        calls.push_back("late");
        // This runs in the middle of the pass over the systems and adds to them. With order -10
        // the new one belongs ahead of the one now running, yet it must neither run in this pass
        // nor make the running one run twice.
        scene.system<EarlySystem>();
    }
    engine::Scene& scene;
};

TEST_F(Lifecycle, ASystemMadeDuringThePassJoinsTheNextOne) {
    scene().system<LateSystem>();
    stepFrame();
    stepFrame();
    EXPECT_EQ(calls, (Calls{"late", "early", "late"}));
}

TEST_F(Lifecycle, SceneEndDisablesAndDestroysWhatIsLeft) {
    scene().createNode("A")->addComponent<Recorder>();
    stepFrame();
    calls.clear();
    rt.setScene(std::make_unique<engine::Scene>("next", &rt));
    // Replacing the scene ends the old one inside setScene, without another frame, and disable
    // still comes before destroy.
    EXPECT_EQ(calls, (Calls{"A:disable", "A:destroy"}));
    EXPECT_EQ(rt.activeSceneName(), "next");
}

TEST_F(Lifecycle, TheSceneCannotBeSwappedFromInsideAHook) {
    engine::LogCapture log;
    Node* a = scene().createNode("A");
    auto* rec = a->addComponent<Recorder>();
    std::string error;
    rec->onPhysics = [&](Recorder&) { error = rt.loadSceneNow("menu"); };
    stepFrame();
    // Another load error would leave the scene in place just as well, so the message has to give
    // the frame as the reason.
    EXPECT_NE(error.find("inside a frame"), std::string::npos);
    EXPECT_EQ(rt.activeSceneName(), "life");
    EXPECT_EQ(calls.back(), "A:frame"); // the frame went on in the same scene
}

} // namespace
