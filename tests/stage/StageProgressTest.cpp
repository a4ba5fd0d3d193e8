/*
 * Checks the stored stage level at its edges: what is read, which number the event carries and
 * what is written back.
 */
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "stage/StageProgress.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

constexpr int kMost = std::numeric_limits<int>::max();

TEST(StageProgress, TheLevelReadsAtLeastOneAndIsRaisedByOneUpToTheLastThereIs) {
    struct Case {
        std::optional<int> stored;
        int read;
        int raised;
    };
    // A stored -5 reads as 1, so raising it stores 2, not -4. The largest int stays as it is,
    // since adding one would overflow.
    const Case cases[] = {
        {std::nullopt, 1, 2}, {1, 1, 2}, {12, 12, 13}, {0, 1, 2}, {-5, 1, 2},
        {std::numeric_limits<int>::min(), 1, 2}, {kMost - 1, kMost - 1, kMost}, {kMost, kMost, kMost},
    };
    for (const Case& c : cases) {
        engine::Runtime rt;
        rt.setScene(std::make_unique<engine::Scene>("stage", &rt));
        if (c.stored) rt.store().setInt("SLevel", *c.stored);
        const std::string label = c.stored ? std::to_string(*c.stored) : "none";
        EXPECT_EQ(game::readLevel(rt), c.read) << label;
        game::sendLevelEvent(rt, "Clear_Stage");
        EXPECT_EQ(rt.analytics().events().back(), "Clear_Stage" + std::to_string(c.read)) << label;
        game::raiseLevel(rt);
        // The default of 0 matches no expected value, so a level that was not written shows up.
        EXPECT_EQ(rt.store().getInt("SLevel", 0), c.raised) << label;
    }
}

} // namespace
