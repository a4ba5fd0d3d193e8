// Both sides of a path battle advanced point by point, up to the clear and the reload.

#include "BattleFixture.h"

#include "battle/EnemyMoveController.h"
#include "battle/PhaseController.h"
#include "battle/PlayerMoveController.h"
#include "engine/core/Log.h"

namespace {

using game::PhaseController;

// The battle scene is reloaded by its name; "menu" is a real scene to come back as.
constexpr const char* kReloadedAs = "menu";

class PhaseControllerTest : public BattleTest {
protected:
    // Puts the given JSON array into the player side's tranps, so each test chooses how many
    // points there are to clear; the opponent has three in every test. Calling it again replaces
    // the scene and looks the pointers up anew, as those of the former scene must not be used.
    void loadSides(const char* playerPoints) {
        load(std::string(R"({"nodes": [
          {"name": "P0"}, {"name": "P1", "position": [0, 0, 8]}, {"name": "P2", "position": [0, 0, 16]},
          {"name": "P3", "position": [0, 0, 24]},
          {"name": "E0", "position": [4, 0, 0]}, {"name": "E1", "position": [4, 0, 8]}, {"name": "E2", "position": [4, 0, 16]},
          {"name": "Thrower", "components": [{"type": "PlayerMoveController", "Firepoint": "Thrower/Hand"}],
           "children": [{"name": "Hand", "position": [0, 2, 0.5]}]},
          {"name": "EnemyThrower", "position": [4, 0, 0],
           "components": [{"type": "EnemyMoveController", "Firepoint": "EnemyThrower/Hand"}],
           "children": [{"name": "Hand", "position": [0, 2, 0.5]}]},
          {"name": "Panel"}, {"name": "EnemyPanel"},
          {"name": "PhaseController", "components": [{"type": "PhaseController", "isAite": 0,
            "tranps": )") + playerPoints + R"(, "pmc": "Thrower", "comp": "Panel"}]},
          {"name": "EnemyPhaseController", "components": [{"type": "PhaseController", "isAite": 1,
            "tranps": ["E0", "E1", "E2"], "emc": "EnemyThrower", "comp": "EnemyPanel"}]}
        ]})",
             kReloadedAs);
        step();
        player = component<PhaseController>("PhaseController");
        enemy = component<PhaseController>("EnemyPhaseController");
        pmc = component<game::PlayerMoveController>("Thrower");
        emc = component<game::EnemyMoveController>("EnemyThrower");
    }
    // A travel takes about 85 steps, so 200 is only a stop against hanging; a thrower still under
    // way is caught by the position check that follows.
    void arrive() {
        for (int i = 0; i < 200 && pmc->isMove != 0; ++i) step();
    }
    // The fallback 1 is the level of a store that has no SLevel yet.
    int storedLevel() { return rt.store().getInt("SLevel", 1); }

    PhaseController* player = nullptr;
    PhaseController* enemy = nullptr;
    game::PlayerMoveController* pmc = nullptr;
    game::EnemyMoveController* emc = nullptr;
};

TEST_F(PhaseControllerTest, PlayerVisitsEachPointThenClearsAndReloadsHundredNineteenStepsLater) {
    loadSides(R"(["P0", "P1", "P2", "P3"])");
    EXPECT_EQ(player->target.get(), find("P0"));
    EXPECT_FALSE(find("Panel")->isActiveSelf());

    // The thrower starts at P0, so four points give three travels. Each has to end before the next
    // advance is made.
    for (const char* point : {"P1", "P2", "P3"}) {
        SCOPED_TRACE(point);
        player->ToNext();
        EXPECT_EQ(player->target.get(), find(point));
        EXPECT_EQ(pmc->next.get(), find(point));
        EXPECT_EQ(pmc->isMove, 1);
        arrive();
        EXPECT_EQ(find("Thrower")->position(), find(point)->position());
    }
    // Reaching the last point is not the clear; that takes one more advance.
    EXPECT_EQ(player->isGoal, 0);

    // The fourth advance: the level of a fresh install (1) becomes 2, the panel shows and
    // the thrower stays.
    player->ToNext();
    EXPECT_EQ(player->count, 4);
    EXPECT_EQ(player->isGoal, 1);
    EXPECT_EQ(storedLevel(), 2);
    EXPECT_TRUE(find("Panel")->isActiveSelf());
    EXPECT_EQ(pmc->isMove, 0);

    // Advances after the clear change nothing.
    player->ToNext();
    EXPECT_EQ(player->phase, 4);
    EXPECT_EQ(player->count, 4);
    EXPECT_EQ(storedLevel(), 2);

    const engine::Scene* battle = &scene();
    // isGoal counts the steps from the clear: 1 at once, 1 + 118 = 119 after these, and the next
    // step loads the scene.
    steps(118);
    EXPECT_EQ(&scene(), battle);
    EXPECT_EQ(player->isGoal, 119);
    step();
    // The player pointer and its fellows belong to the scene just left, so from here on only
    // scene() and the store are read.
    EXPECT_NE(&scene(), battle);
    EXPECT_EQ(scene().name(), kReloadedAs);
    EXPECT_EQ(storedLevel(), 2);
}

TEST_F(PhaseControllerTest, OnePointSideClearsAtTheFirstHitAndRaisesTheStoredLevel) {
    // The last level there is stays the level.
    for (const auto& [stored, raised] : {std::pair{7, 8}, std::pair{2147483647, 2147483647}}) {
        // The store keeps its values across the loads in this loop. 2147483647 is the largest
        // 32-bit int, so adding 1 would overflow; the level has to stay there.
        rt.store().setInt("SLevel", stored);
        loadSides(R"(["P0"])");
        player->ToNext();
        EXPECT_EQ(player->isGoal, 1);
        EXPECT_EQ(storedLevel(), raised);
        EXPECT_EQ(pmc->isMove, 0);
    }
}

TEST_F(PhaseControllerTest, OpponentOnlyMovesOnAndIgnoresAdvancesPastItsLastPoint) {
    loadSides(R"(["P0", "P1"])");
    EXPECT_TRUE(find("EnemyPanel")->isActiveSelf());
    enemy->ToNext();
    EXPECT_EQ(emc->next.get(), find("E1"));
    enemy->ToNext();
    EXPECT_EQ(emc->next.get(), find("E2"));
    EXPECT_EQ(enemy->phase, 2);

    // Quiet mode does not keep the message from the capture, which is checked below.
    engine::Log::instance().setQuiet(true);
    engine::LogCapture log;
    enemy->ToNext();
    engine::Log::instance().setQuiet(false);
    EXPECT_EQ(enemy->phase, 2);
    EXPECT_EQ(enemy->target.get(), find("E2"));
    EXPECT_TRUE(log.contains("no point after 2"));

    // 200 steps are well past the 119 that lead from a clear to the reload, so a clear begun by
    // the extra advance would show by now.
    steps(200);
    EXPECT_EQ(enemy->isGoal, 0);
    EXPECT_EQ(enemy->count, 0);
    // Asks hasKey and not storedLevel(), whose fallback of 1 would hide whether anything was
    // written.
    EXPECT_FALSE(rt.store().hasKey("SLevel"));
    EXPECT_TRUE(find("EnemyPanel")->isActiveSelf());
    EXPECT_EQ(player->count, 0);
}

} // namespace
