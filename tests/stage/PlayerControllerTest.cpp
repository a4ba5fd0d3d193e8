/*
 * Plays a small stage through a PlayerController and checks what starting, touching and ending it
 * do. The fixture writes the stage as a scene file named "cycle" and loads it by name, so the
 * controller's own reload finds the same file again. Tests call the controller's end methods or
 * feed pointer input, run frames, and read the outcome from the Runtime's scene, clock, analytics
 * and store. Looping tests load the scene anew for every case but keep one Runtime, so the stored
 * level carries over from case to case.
 */
#include "engine/camera/CameraRig.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "render/TestScene.h"
#include "stage/PlayerController.h"
#include "stage/StageAssets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using game::PlayerController;
using testing_support::frame;
using testing_support::frameWith;

// A stage with the player's controller, its cameras, panel, drawing tool and level label.
constexpr const char* kStage = R"({"nodes": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Cam1"}, {"name": "Cam2"}, {"name": "Cam3"}, {"name": "Comp"}, {"name": "DrawingTool"},
  {"name": "Player", "components": [
    {"type": "Animator"}, {"type": "Ragcontroller"}, {"type": "ImpulseSource"},
    {"type": "PlayerController", "cam1": "Cam1", "cam2": "Cam2", "cam3": "Cam3", "comp": "Comp", "DW": "DrawingTool"}],
   "children": [{"name": "Body", "layer": 3, "position": [0, 0.5, 0],
                 "components": [{"type": "RigidBody", "mass": 4}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "LevelText", "leve": "Level"}]}]}
]})";

class PlayerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.addScene("cycle", kStage);
        // An empty string is a successful load. A failed one ends SetUp here, before a frame is
        // run.
        ASSERT_EQ(rt.loadSceneNow("cycle"), "");
        // The controller's start work, which hides the spare cameras and sends the start event, is
        // done by the end of this frame.
        frame(rt);
    }
    engine::Scene& scene() { return *rt.scene(); }
    PlayerController& pc() { return *scene().find("Player")->getComponent<PlayerController>(); }
    // The cameras and the panel are often switched off when asked about, so the search must
    // include inactive nodes. The name has to exist in the stage, as the result is dereferenced
    // unchecked.
    bool active(const char* name) { return scene().findIncludingInactive(name)->isActiveSelf(); }
    bool bodyIsRagdoll() { return !scene().find("Body")->getComponent<engine::RigidBody>()->isKinematic(); }
    // Frames until the scene is replaced; the physics steps that ran since `fromStep`.
    long long stepsUntilReload(long long fromStep) {
        // The old scene may be gone after a reload, so its address is compared but not
        // dereferenced.
        const engine::Scene* before = rt.scene();
        // The limit of 600 frames turns a reload that does not come into a failure instead of an
        // endless loop.
        for (int f = 0; f < 600 && rt.scene() == before; ++f) frame(rt);
        EXPECT_NE(rt.scene(), before) << "no reload";
        // The step count belongs to the Runtime, not to the scene, so a count taken before the
        // reload can be subtracted.
        return rt.time().stepCount - fromStep;
    }
    std::string label() { return scene().find("Level")->getComponent<engine::Text>()->text(); }

    // Declared before the Runtime, so the folder is in place when the Runtime is built and is
    // removed after it.
    testing_support::StageAssets assets;
    engine::Runtime rt;
};

TEST_F(PlayerControllerTest, StartHidesTheSpareCamerasAndThePanelAndSendsTheStartEvent) {
    EXPECT_TRUE(active("Cam1"));
    EXPECT_FALSE(active("Cam2"));
    EXPECT_FALSE(active("Cam3"));
    EXPECT_FALSE(active("Comp"));
    EXPECT_EQ(rt.analytics().events(), (std::vector<std::string>{"Start_Stage1"}));
    // 2 stands until the first touch; a press then makes it 0 and a lift 1.
    EXPECT_EQ(pc().isTouch, 2);
    EXPECT_EQ(label(), "LEVEL1");
    EXPECT_EQ(rt.time().targetFrameRate, 60);
}

// One way to end the stage, with what must hold straight after the call and, in reloadSteps, how
// many physics steps later the scene is replaced.
struct End {
    const char* name;
    std::function<void(PlayerController&)> call;
    const char* event;
    long long reloadSteps;
    int storedLevel;
    bool panelShown;
    bool toolKept;
    bool hitCamera;
    bool shakes;
};

// TheFirstEndWins picks rows by index (0 clear, 1 hit, 2 fall), so keep their order. The hit gets
// a sideways vector so that the checks of x and z velocity near 0 show it does not steer the push.
const End kEnds[] = {
    {"clear", [](PlayerController& p) { p.GoalStage(); }, "Clear_Stage1", 69, 2, true, true, false, false},
    {"hit", [](PlayerController& p) { p.FailHit({5, 0, 0}); }, "FailHit_Stage1", 199, 1, false, false, true, true},
    {"fall", [](PlayerController& p) { p.FailFall(); }, "FailFall_Stage1", 170, 1, false, false, false, true},
};

TEST_F(PlayerControllerTest, EachEndSendsItsEventShowsItselfAndReloadsAfterItsSteps) {
    for (const End& end : kEnds) {
        SCOPED_TRACE(end.name);
        ASSERT_EQ(rt.loadSceneNow("cycle"), "");
        frame(rt);
        // A scale other than 1 lets the check below tell an end that resets it from one that
        // leaves it.
        rt.time().setTimeScale(0.5f);
        end.call(pc());
        const long long endStep = rt.time().stepCount;
        EXPECT_EQ(rt.analytics().events().back(), end.event);
        EXPECT_EQ(rt.store().getInt("SLevel", 1), end.storedLevel);
        EXPECT_EQ(active("Comp"), end.panelShown);
        // The node found is turned into a bool: false means the tool is no longer in the scene,
        // not merely inactive.
        EXPECT_EQ(static_cast<bool>(scene().findIncludingInactive("DrawingTool")), end.toolKept);
        EXPECT_EQ(active("Cam1"), !end.hitCamera);
        EXPECT_EQ(active("Cam3"), end.hitCamera);
        // Failures put the time scale back; a clear leaves it.
        EXPECT_EQ(rt.time().timeScale, end.panelShown ? 0.5f : 1.0f);
        // A hit knocks the character over with an upward impulse of 100 on each body (the
        // body of 4 kg rises at 25 units a second, whatever `dir` says); the other ends leave
        // it as it was.
        EXPECT_EQ(bodyIsRagdoll(), end.hitCamera);
        const common::Vec3 v = scene().find("Body")->getComponent<engine::RigidBody>()->velocity();
        EXPECT_NEAR(v.y, end.hitCamera ? 25.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(v.x, 0.0f, 1e-3f);
        EXPECT_NEAR(v.z, 0.0f, 1e-3f);
        EXPECT_EQ(scene().system<engine::CameraRig>().isShaking(), end.shakes);
        // The expected step counts are for a scale of 1, and a clear has left 0.5 in force.
        rt.time().setTimeScale(1.0f);
        EXPECT_EQ(stepsUntilReload(endStep), end.reloadSteps);
        frame(rt);
        EXPECT_EQ(label(), "LEVEL" + std::to_string(end.storedLevel));
        EXPECT_EQ(pc().isGoal, 0);
        EXPECT_EQ(pc().isDead, 0);
        // The clear stored level 2. Without this the hit would report itself as stage 2 and its
        // row would not match.
        rt.store().setInt("SLevel", 1);
    }
}

TEST_F(PlayerControllerTest, TheFirstEndWins) {
    const std::function<void(PlayerController&)> clear = kEnds[0].call, hit = kEnds[1].call, fall = kEnds[2].call;
    struct Pair {
        const char* name;
        std::function<void(PlayerController&)> first, second;
        // Expected right after the second call, with no frame in between. A hit leaves isDead at 1
        // and a fall at 30, so the value also tells which failure came first.
        int isGoal, isDead;
    } pairs[] = {
        {"fall after clear", clear, fall, 1, 0},
        {"hit after clear", clear, hit, 1, 0},
        {"clear after hit", hit, clear, 0, 1},
        {"fall after hit", hit, fall, 0, 1},
        {"hit after fall", fall, hit, 0, 30},
        {"second clear", clear, clear, 1, 0},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(rt.loadSceneNow("cycle"), "");
        frame(rt);
        p.first(pc());
        // Copies taken between the two calls. Clears raise the stored level from pair to pair, so
        // it is compared with its value here, not with a fixed number.
        const auto events = rt.analytics().events();
        const int level = rt.store().getInt("SLevel", 1);
        p.second(pc());
        EXPECT_EQ(rt.analytics().events(), events);
        EXPECT_EQ(rt.store().getInt("SLevel", 1), level);
        EXPECT_EQ(pc().isGoal, p.isGoal);
        EXPECT_EQ(pc().isDead, p.isDead);
    }
}

// The hit has already swapped Cam1 for Cam3, so what EndArea adds here is Cam2.
TEST_F(PlayerControllerTest, EndAreaActsAlsoAfterAHit) {
    pc().FailHit({});
    pc().EndArea();
    EXPECT_FALSE(active("Cam1"));
    EXPECT_TRUE(active("Cam2"));
    EXPECT_TRUE(active("Cam3"));
}

TEST_F(PlayerControllerTest, TheFirstLiftMakesTheCharacterARagdollAndTheRunningStageHoldsTimeAtOne) {
    rt.time().setTimeScale(0.25f);
    frame(rt);
    frame(rt);
    EXPECT_EQ(rt.time().timeScale, 1.0f);
    frameWith(rt, [](engine::Input& in) { in.pointerDown({500, 500}); });
    EXPECT_EQ(pc().isTouch, 0);
    // Holding the touch down is not enough to let the body go; the lift below does that.
    for (int i = 0; i < 3; ++i) frame(rt);
    EXPECT_FALSE(bodyIsRagdoll());
    frameWith(rt, [](engine::Input& in) { in.pointerUp(); });
    EXPECT_EQ(pc().isTouch, 1);
    frame(rt);
    frame(rt);
    EXPECT_TRUE(bodyIsRagdoll());
    // A new touch ends the repeated switching but does not bring the animation back.
    frameWith(rt, [](engine::Input& in) { in.pointerDown({500, 500}); });
    frame(rt);
    EXPECT_EQ(pc().isTouch, 0);
    EXPECT_TRUE(bodyIsRagdoll());

    // Once the stage has ended, touches are no longer read and time is left alone.
    pc().GoalStage();
    frameWith(rt, [](engine::Input& in) { in.pointerUp(); });
    rt.time().setTimeScale(0.25f);
    for (int i = 0; i < 8; ++i) frame(rt);
    // The press left 0, so a lift that was still read would have made this 1.
    EXPECT_EQ(pc().isTouch, 0);
    EXPECT_EQ(rt.time().timeScale, 0.25f);
}

} // namespace
