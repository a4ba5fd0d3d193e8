#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "render/TestScene.h"
#include "stage/ChangeDemoScene.h"
#include "stage/StageAssets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using testing_support::frame;
using testing_support::frameWith;

std::string gameFile(const std::string& relative) {
    std::ifstream in(std::string(RAGTAP_ASSETS_DIR) + "/" + relative);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game's own menu scene, among stage scenes of the test's own.
TEST(StageMenu, OffersOneButtonPerStageAndLoadsTheStageItsButtonNames) {
    testing_support::StageAssets assets;
    assets.addScene("menu", gameFile("scenes/menu.json"));
    const std::vector<std::string> stages = {"alpha", "beta", "gamma"};
    for (const auto& s : stages) assets.addScene(s, R"({"nodes": [{"name": "Stage )" + s + R"("}]})");

    engine::Runtime rt;
    ASSERT_EQ(rt.loadSceneNow("menu"), "");
    frame(rt);
    std::vector<std::string> offered;
    std::vector<game::ChangeDemoScene*> changers;
    for (engine::Node* n : rt.scene()->find("Stages")->children()) {
        auto* change = n->getComponent<game::ChangeDemoScene>();
        ASSERT_NE(change, nullptr);
        ASSERT_NE(n->getComponent<engine::Button>(), nullptr);
        offered.push_back(change->loadScene);
        changers.push_back(change);
    }
    EXPECT_EQ(offered, stages);

    // A tap on the middle of the second button opens its stage.
    const common::Vec2 centre = changers[1]->node().getComponent<engine::RectTransform>()->worldRect().center();
    frameWith(rt, [&](engine::Input& in) { in.pointerDown(centre); });
    frameWith(rt, [](engine::Input& in) { in.pointerUp(); });
    EXPECT_EQ(rt.activeSceneName(), "beta");
    EXPECT_NE(rt.scene()->find("Stage beta"), nullptr);
}

TEST(StageMenu, ASceneNameNoSceneHasKeepsTheCurrentScene) {
    testing_support::StageAssets assets;
    assets.addScene("menu", gameFile("scenes/menu.json"));
    engine::Runtime rt;
    ASSERT_EQ(rt.loadSceneNow("menu"), "");
    frame(rt);
    auto* change = rt.scene()->find("Stages")->addComponent<game::ChangeDemoScene>();
    for (const char* name : {"nowhere", "../scenes/menu"}) {
        change->loadScene = name;
        change->LoadScene();
        frame(rt);
        EXPECT_EQ(rt.activeSceneName(), "menu");
    }
}

} // namespace
