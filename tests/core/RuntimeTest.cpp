/*
 * Runs whole frames of the runtime and checks what happens around them: when a requested scene
 * takes over, which step number log lines and analytics events carry, and what the seed settles. A
 * small component takes part in the physics steps and asks for the load from inside one, so the
 * order of steps and scene change shows in what it notes.
 */
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "scene/TestAssets.h"
#include "support/ScratchDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Asks for a scene load from its physics-step hook, and notes which scene it ran in.
class Switcher final : public engine::Component {
public:
    // When empty, the component only notes the scene and asks for no load.
    std::string target;
    // Shared by all instances and outlives the scenes, so a test must clear it before the frame it
    // watches.
    static inline std::vector<std::string> seenIn;
    void onPhysicsStep() override {
        seenIn.push_back(runtime().activeSceneName());
        if (!target.empty()) runtime().loadScene(target);
    }
};
// The value itself is not needed: making it registers the component before the tests run.
const auto reg = engine::registerComponent<Switcher>("TestSwitcher");

using RuntimeTest = TestAssets;

TEST_F(RuntimeTest, LoadsARequestedSceneAtTheEndOfTheFrame) {
    engine::Runtime rt;
    EXPECT_EQ(rt.activeSceneName(), "");
    ASSERT_EQ(rt.loadSceneNow("plain"), "");
    auto* sw = rt.scene()->createNode("Switch")->addComponent<Switcher>();
    sw->target = "second";
    Switcher::seenIn.clear();
    // Two steps in this frame: both run in the old scene, the load waits for the frame's end.
    rt.frame(0.04f);
    // The second entry matters most: by then the first step had already asked for the new scene,
    // and the old one was still active.
    EXPECT_EQ(Switcher::seenIn, (std::vector<std::string>{"plain", "plain"}));
    EXPECT_EQ(rt.activeSceneName(), "second");
    EXPECT_TRUE(rt.scene()->find("Second"));
    // The new scene starts with no time owed from the frame that loaded it.
    EXPECT_EQ(rt.time().accumulator, 0.0);
    // Not drawn yet: its labels and layout come with its first frame.
    EXPECT_FALSE(rt.scene()->hasRunAFrame());
    rt.frame(0.0f);
    EXPECT_TRUE(rt.scene()->hasRunAFrame());
}

TEST(Runtime, LogsLinesWithTheStepAndAppendsAnalyticsEvents) {
    const testing_support::ScratchDir scratch;
    // This folder is not made here, so the events can be read back below only if the runtime
    // creates it.
    const fs::path dir = scratch / "data";
    engine::Runtime::Options options;
    options.dataDir = dir;
    engine::Runtime rt(options);
    rt.setScene(std::make_unique<engine::Scene>("events", &rt));

    std::vector<std::string> lines;
    // The sink writes into the local list by reference, so it has to be removed before the list
    // goes away.
    const int token = engine::Log::instance().addSink(
        [&](engine::LogLevel, const std::string&, const std::string& line) { lines.push_back(line); });
    // Three frames of one fixed step each, which is the 3 at the start of the log lines and in the
    // saved event.
    for (int i = 0; i < 3; ++i) rt.frame(engine::Time::kFixedStep);
    rt.logEvent("Clear_Stage12");
    engine::logWarning("watch out");
    rt.logEvent("Start_Stage13");
    engine::Log::instance().removeSink(token);

    EXPECT_EQ(lines, (std::vector<std::string>{"3 INFO analytics event Clear_Stage12", "3 WARN watch out",
                                               "3 INFO analytics event Start_Stage13"}));
    EXPECT_EQ(rt.analytics().events(), (std::vector<std::string>{"Clear_Stage12", "Start_Stage13"}));
    std::ifstream in(dir / "analytics.jsonl");
    std::string line;
    std::vector<nlohmann::json> events;
    while (std::getline(in, line)) events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "Clear_Stage12");
    EXPECT_EQ(events[0]["step"], 3);
    EXPECT_EQ(events[1]["event"], "Start_Stage13");
}

TEST(Runtime, SeedsItsRandomNumbers) {
    engine::Runtime::Options options;
    options.seed = 99;
    engine::Runtime a(options), b(options);
    // The range is over a billion wide, so ten equal pairs are no coincidence.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.random().range(0, 1 << 30), b.random().range(0, 1 << 30));
    EXPECT_EQ(a.screenSize(), common::Vec2(1080, 1920));
}

} // namespace
