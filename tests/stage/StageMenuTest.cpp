/*
 * Checks which stages the menu offers, in what order and under which labels, and what happens when
 * one is loaded. Two tests put the game's own menu scene into a StageAssets folder, so the menu
 * lists the stages written there and no others. The remaining test reads the headings of the
 * game's real scene files. Every child of the "Stages" node is a button whose ChangeDemoScene
 * holds the scene name.
 */
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "stage/StageMenu.h"
#include "render/TestScene.h"
#include "stage/ChangeDemoScene.h"
#include "stage/StageAssets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::frame;
using testing_support::frameWith;

// Reads from the fixed assets directory rather than through Assets, so it still finds the game's
// files after StageAssets has moved the root. A file that cannot be opened gives an empty string.
std::string gameFile(const std::string& relative) {
    std::ifstream in(std::string(RAGTAP_ASSETS_DIR) + "/" + relative);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The game's own menu scene, among stage scenes of the test's own: in the order their files
// give, by their titles; files that give neither come last, by name, under their names.
TEST(StageMenu, OffersOneButtonPerStageInTheGamesOrderByTitleAndLoadsTheStageItNames) {
    testing_support::StageAssets assets;
    assets.addScene("menu", gameFile("scenes/menu.json"));
    assets.addScene("alpha", R"({"title": "Third", "order": 30, "nodes": [{"name": "Stage alpha"}]})");
    assets.addScene("beta", R"({"order": 10, "title": "First", "nodes": [{"name": "Stage beta"}]})");
    assets.addScene("gamma", R"({"nodes": [{"name": "Stage gamma"}]})");
    assets.addScene("delta", R"({"title": "Second", "order": 20, "nodes": [{"name": "Stage delta"}]})");
    // The JSON breaks off after a readable title and order. Order 5 would put it first, but a file
    // that does not parse counts as having neither, so it is listed by name among the last.
    assets.addScene("broken", R"({"title": "Never shown", "order": 5, "nodes": [)");

    engine::Runtime rt;
    ASSERT_EQ(rt.loadSceneNow("menu"), "");
    frame(rt);
    std::vector<std::string> offered;
    std::vector<std::string> labels;
    std::vector<game::ChangeDemoScene*> changers;
    for (engine::Node* n : rt.scene()->find("Stages")->children()) {
        auto* change = n->getComponent<game::ChangeDemoScene>();
        ASSERT_NE(change, nullptr);
        ASSERT_NE(n->getComponent<engine::Button>(), nullptr);
        offered.push_back(change->loadScene);
        labels.push_back(n->findChild("Label")->getComponent<engine::Text>()->text());
        changers.push_back(change);
    }
    // Orders 10, 20 and 30 come first, then the two without an order by name, broken before gamma.
    EXPECT_EQ(offered, (std::vector<std::string>{"beta", "delta", "alpha", "broken", "gamma"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"First", "Second", "Third", "broken", "gamma"}));

    // A tap on the middle of the second button opens its stage.
    const common::Vec2 centre = changers[1]->node().getComponent<engine::RectTransform>()->worldRect().center();
    frameWith(rt, [&](engine::Input& in) { in.pointerDown(centre); });
    frameWith(rt, [](engine::Input& in) { in.pointerUp(); });
    EXPECT_EQ(rt.activeSceneName(), "delta");
    EXPECT_NE(rt.scene()->find("Stage delta"), nullptr);
}

// Every stage of the game has a title and a place of its own in the menu.
TEST(StageMenu, EveryStageOfTheGameHasATitleAndAnOrderOfItsOwn) {
    // Orders seen so far; insert reports false in `second` when a stage brings one that is already
    // there.
    std::set<std::int32_t> orders;
    for (const std::string& name : engine::Assets::sceneNames()) {
        if (name == game::StageMenu::kMenuScene) continue;
        SCOPED_TRACE(name);
        const auto heading = engine::SceneLoader::readHeading(name);
        // A title equal to the scene's name counts as missing, since the menu falls back to the
        // name.
        EXPECT_NE(heading.title, name);
        EXPECT_NE(heading.order, engine::SceneLoader::kUnordered);
        EXPECT_TRUE(orders.insert(heading.order).second) << "order " << heading.order << " taken twice";
    }
}

TEST(StageMenu, ASceneNameNoSceneHasKeepsTheCurrentScene) {
    testing_support::StageAssets assets;
    assets.addScene("menu", gameFile("scenes/menu.json"));
    engine::Runtime rt;
    ASSERT_EQ(rt.loadSceneNow("menu"), "");
    frame(rt);
    // Added by hand, so LoadScene can be called with names no button offers. The scene must stay
    // loaded for this pointer to last through the loop.
    auto* change = rt.scene()->find("Stages")->addComponent<game::ChangeDemoScene>();
    // The second name, taken as a path from the scenes folder, leads to the real menu file, yet it
    // is not a scene's name and must be refused too.
    for (const char* name : {"nowhere", "../scenes/menu"}) {
        change->loadScene = name;
        change->LoadScene();
        frame(rt);
        EXPECT_EQ(rt.activeSceneName(), "menu");
    }
}

} // namespace
