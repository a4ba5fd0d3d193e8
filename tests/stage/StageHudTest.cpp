// The HUD every stage carries: the game's own "StageHud" template in a small stage.

#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/TestScene.h"
#include "stage/PlayerController.h"
#include "stage/StageOutcome.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::frame;
using testing_support::frameWith;

// The stage adds a hint to the HUD; nodes the tests name but this string lacks, such as LevelLabel
// and MenuButton, come with the template. The controller's panel is given as a path, the Clear
// banner under Hud.
constexpr const char* kStage = R"({"nodes": [
  {"name": "Player", "components": [
    {"type": "Ragcontroller"}, {"type": "PlayerController", "comp": "Hud/Clear"}]},
  {"name": "Hud", "template": "StageHud", "children": [
    {"name": "Hint", "components": [{"type": "StageHint", "text": "Tap to test"}]}]}
]})";

class StageHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::loadScene(rt, kStage);
        // One test calls SetUp again for every case, so the clips of the case before must be
        // dropped.
        heard.clear();
        // Set before the first frame, so a clip started in that frame would be recorded too.
        rt.audio().setStartListener(
            [this](const std::string& clip, const engine::VoiceSettings&) { heard.push_back(clip); });
        frame(rt);
    }
    engine::Node& node(const char* name) {
        engine::Node* n = rt.scene()->findIncludingInactive(name);
        // A misspelt name stops the test with a message that gives it, where a null pointer would
        // just crash.
        if (!n) throw std::runtime_error(std::string("no node ") + name);
        return *n;
    }
    bool shown(const char* name) { return node(name).isActive(); }
    std::string text(const char* name) { return node(name).getComponent<engine::Text>()->text(); }
    float alpha(const char* name) { return node(name).getComponent<engine::Graphic>()->alpha(); }
    game::PlayerController& pc() { return *node("Player").getComponent<game::PlayerController>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(rt);
    }
    // A tap needs two frames, one that sees the press and one that sees the lift.
    void touchAt(common::Vec2 p) {
        frameWith(rt, [&](engine::Input& in) { in.pointerDown(p); });
        frameWith(rt, [](engine::Input& in) { in.pointerUp(); });
    }

    engine::Runtime rt;
    std::vector<std::string> heard;
};

TEST_F(StageHudTest, TheFirstFrameShowsTheLevelTheHintAndTheMenuButtonButNoBanner) {
    EXPECT_EQ(text("LevelLabel"), "LEVEL1");
    EXPECT_EQ(text("HintLabel"), "Tap to test");
    EXPECT_TRUE(shown("MenuButton"));
    EXPECT_EQ(text("MenuLabel"), "MENU");
    EXPECT_FALSE(shown("Clear"));
    EXPECT_FALSE(shown("Failed"));
    EXPECT_EQ(text("ClearLabel"), "STAGE CLEAR!");
    EXPECT_EQ(text("FailedLabel"), "STAGE FAILED");
}

TEST_F(StageHudTest, TheHintStaysUntilTheFirstTouchThenFadesAway) {
    // The backing's alpha need not be 1, so it is compared with its own starting value.
    const float backing = alpha("Hint");
    ASSERT_GT(backing, 0.0f);
    frames(240); // waiting is not touching
    EXPECT_EQ(alpha("Hint"), backing);
    EXPECT_EQ(alpha("HintLabel"), 1.0f);

    touchAt({540, 400});
    // touchAt has already run two frames, so a little of the fade may be gone; hence 0.8 and not
    // 1.
    EXPECT_GT(alpha("HintLabel"), 0.8f) << "the fade starts from the full alpha";
    frames(10);
    EXPECT_GT(alpha("HintLabel"), 0.0f) << "fades, does not vanish";
    EXPECT_LT(alpha("HintLabel"), 1.0f);
    EXPECT_LT(alpha("Hint"), backing);
    // By now 32 frames have run since the touch began: 2 in touchAt, then 10 and 20. The fade must
    // be over within them.
    frames(20);
    EXPECT_EQ(alpha("HintLabel"), 0.0f);
    EXPECT_EQ(alpha("Hint"), 0.0f);
}

TEST_F(StageHudTest, AHintWithNoFadeTimeGoesAtTheFirstTouch) {
    std::string stage = kStage;
    // 21 is the length of the text searched for: 6 for "text" with its quotes, 2 for the colon and
    // space, 13 for the quoted hint. It must change along with the hint in kStage.
    stage.replace(stage.find(R"("text": "Tap to test")"), 21, R"("text": "Tap to test", "fadeTime": 0)");
    testing_support::loadScene(rt, stage);
    frame(rt);
    ASSERT_EQ(alpha("HintLabel"), 1.0f);
    touchAt({540, 400});
    EXPECT_EQ(alpha("HintLabel"), 0.0f);
    EXPECT_EQ(alpha("Hint"), 0.0f);
}

TEST_F(StageHudTest, AStageThatEndsBeforeAnyTouchTakesTheHintDownToo) {
    // No pointer input is given, so the end of the stage alone must start the fade.
    pc().FailFall();
    frames(30);
    EXPECT_EQ(alpha("HintLabel"), 0.0f);
}

TEST_F(StageHudTest, EachEndShowsItsOwnBannerAndAClearOutranksAFailure) {
    using Report = std::function<void()>;
    // The lambdas look up the controller or the scene when they are called, so they still work
    // after SetUp has loaded a new one.
    const Report clear = [this] { pc().GoalStage(); };
    const Report hit = [this] { pc().FailHit({}); };
    const Report fall = [this] { pc().FailFall(); };
    // Controllers that let a clear follow a failure report both.
    const Report reportedClear = [this] { game::reportStageCleared(*rt.scene()); };
    const Report reportedFailure = [this] { game::reportStageFailed(*rt.scene()); };
    // Each banner sounds as it shows.
    using Sounds = std::vector<std::string>;
    // A case with one end leaves `second` empty, and the loop then skips it.
    struct Case {
        const char* name;
        Report first, second;
        bool cleared, failed;
        Sounds sounds;
    } cases[] = {
        {"clear", clear, {}, true, false, {"Clear"}},
        {"hit", hit, {}, false, true, {"Fail"}},
        {"fall", fall, {}, false, true, {"Fail"}},
        {"failure, then a clear", reportedFailure, reportedClear, true, false, {"Fail", "Clear"}},
        {"clear, then a failure", reportedClear, reportedFailure, true, false, {"Clear"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the case a fresh scene whose end is not yet decided, and an empty list of clips.
        SetUp();
        c.first();
        frame(rt);
        if (c.second) {
            c.second();
            frame(rt);
        }
        EXPECT_EQ(shown("Clear"), c.cleared);
        EXPECT_EQ(shown("Failed"), c.failed);
        // Time for a banner to sound again by mistake; the whole list is compared, so a repeat
        // would show.
        frames(5);
        EXPECT_EQ(heard, c.sounds);
    }
}

TEST_F(StageHudTest, TheMenuButtonClicksAndGoesBackToTheMenu) {
    // The tap goes to where the layout has put the button, so moving it in the template does not
    // break the test.
    const engine::Rect r = node("MenuButton").getComponent<engine::RectTransform>()->worldRect();
    touchAt(r.center());
    frame(rt);
    EXPECT_EQ(rt.activeSceneName(), "menu");
    EXPECT_EQ(heard, (std::vector<std::string>{"Click"}));
}

} // namespace
