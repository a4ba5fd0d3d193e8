// The path battle played through the real executable: three taps clear the stage.

#include "app/RunRagtap.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::linesOf;
using testing_support::readFile;

class PathBattleScenario : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }
    testing_support::ScratchDir scratch;
    fs::path dir = scratch.path();
};

std::vector<json> traceLines(const fs::path& file) {
    std::vector<json> out;
    for (const std::string& l : linesOf(readFile(file))) out.push_back(json::parse(l));
    return out;
}

TEST_F(PathBattleScenario, ThreeTapsKnockTheTargetsDownMoveTheThrowerOnAndClearTheStage) {
    // One tap at each point; the one at frame 150 falls into the first travel and is dropped.
    std::ofstream(dir / "taps.txt") << "20 down 540 960\n21 up\n"
                                       "150 down 540 960\n151 up\n"
                                       "230 down 300 900\n231 up\n"
                                       "440 down 700 1000\n441 up\n";
    const fs::path trace = dir / "trace.jsonl";
    const fs::path log = dir / "log.txt";
    const RagtapRun run = runRagtap({"--headless", "--scene", "path_battle", "--frames", "800", "--seed", "7",
                                     "--data-dir", (dir / "data").string(), "--input", (dir / "taps.txt").string(),
                                     "--trace", trace.string(), "--log", log.string(), "--watch",
                                     "Thrower.PlayerMoveController,PhaseController.PhaseController,LevelLabel.Text"},
                                    dir);
    ASSERT_EQ(run.status, 0) << run.err;

    // The thrower's travels, as the trace shows them: where it stands when each travel
    // ends, and the step at which the stage is cleared.
    std::vector<double> arrivals;
    long long clearStep = 0;
    long long reloadedStep = 0;
    int lastMove = 0;
    for (const json& line : traceLines(trace)) {
        const json& objects = line["objects"];
        const json& thrower = objects["Thrower"];
        const int isMove = thrower["PlayerMoveController"]["isMove"];
        const int isGoal = objects["PhaseController"]["PhaseController"]["isGoal"];
        const long long step = line["step"];
        if (clearStep != 0 && isGoal == 0 && reloadedStep == 0) {
            reloadedStep = step;
            EXPECT_EQ(thrower["pos"][2], 0.0); // a fresh battle, back at the start
            EXPECT_EQ(objects["LevelLabel"]["Text"]["text"], "LEVEL2");
        }
        if (reloadedStep == 0) {
            EXPECT_EQ(thrower["pos"][0], 0.0) << step;
            EXPECT_LE(thrower["pos"][2].get<double>(), 16.0) << step;
            if (lastMove == 1 && isMove == 0) arrivals.push_back(thrower["pos"][2]);
            if (isGoal == 1) clearStep = step;
        }
        lastMove = isMove;
    }
    EXPECT_EQ(arrivals, (std::vector<double>{8.0, 16.0}));
    ASSERT_GT(clearStep, 0);
    ASSERT_GT(reloadedStep, clearStep);

    // The level went up once, and the scene came back 119 steps after the clear.
    const json prefs = json::parse(readFile(dir / "data" / "prefs.json"));
    EXPECT_EQ(prefs["SLevel"], 2);
    std::vector<std::string> loads;
    for (const std::string& l : linesOf(readFile(log)))
        if (l.find("scene 'path_battle' loaded") != std::string::npos) loads.push_back(l);
    EXPECT_EQ(loads, (std::vector<std::string>{"0 INFO scene 'path_battle' loaded",
                                               std::to_string(clearStep + 119) + " INFO scene 'path_battle' loaded"}));
}

} // namespace
