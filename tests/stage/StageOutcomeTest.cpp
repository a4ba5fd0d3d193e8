// Every stage's end in the same log words, whichever controller reports it.

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "stage/StageOutcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the order of the entries and drops other levels, so a warning or debug line does not upset
// the comparison.
std::vector<std::string> infoLines(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& e : log.entries())
        if (e.level == engine::LogLevel::Info) lines.push_back(e.text);
    return lines;
}

// A clear replaces a failure but a failure does not replace a clear, and a repeated report adds no
// line: Fail, Fail, Clear, Clear logs two.
TEST(StageOutcomeTest, EachChangeOfTheEndIsLoggedOnceAtTheInfoLevel) {
    enum Report { Clear, Fail };
    struct Case {
        const char* name;
        std::vector<Report> reports;
        std::vector<std::string> logged;
        game::StageEnd end;
    } cases[] = {
        {"a clear", {Clear}, {"Stage cleared"}, game::StageEnd::Cleared},
        {"a failure", {Fail}, {"Stage failed"}, game::StageEnd::Failed},
        {"a failure, then a clear", {Fail, Clear}, {"Stage failed", "Stage cleared"}, game::StageEnd::Cleared},
        {"a clear, then a failure", {Clear, Fail}, {"Stage cleared"}, game::StageEnd::Cleared},
        {"the same end twice", {Fail, Fail, Clear, Clear}, {"Stage failed", "Stage cleared"},
         game::StageEnd::Cleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The end is remembered from one report to the next, so every case needs a scene of its
        // own.
        engine::Runtime rt;
        engine::Scene scene("test", &rt);
        // Starts after the scene is built, so lines logged during the set-up stay out.
        engine::LogCapture log;
        for (Report r : c.reports) r == Clear ? game::reportStageCleared(scene) : game::reportStageFailed(scene);
        EXPECT_EQ(infoLines(log), c.logged);
        EXPECT_EQ(game::stageEnd(scene), c.end);
    }
}

} // namespace
