#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using engine::Log;
using engine::LogLevel;

TEST(Log, TraceLinesAreKeptWhileSomeoneTakesThemAndAtTheMinimumLevel) {
    Log& log = Log::instance();
    const LogLevel minimum = log.minimumLevel();
    {
        engine::LogCapture capture;
        EXPECT_TRUE(engine::tracing());
        engine::logTrace("FE");
        EXPECT_EQ(capture.count("FE"), 1);
        // A quiet run leaves them out even with a sink.
        log.setMinimumLevel(LogLevel::Info);
        EXPECT_FALSE(engine::tracing());
        engine::logTrace("FE");
        EXPECT_EQ(capture.count("FE"), 1);
        engine::log("kept");
        EXPECT_EQ(capture.count("kept"), 1);
        log.setMinimumLevel(minimum);
    }
    // Without a sink they go nowhere: callers skip formatting them. Warnings still reach
    // standard error unless quiet.
    EXPECT_FALSE(engine::tracing());
    EXPECT_FALSE(log.keeps(LogLevel::Info));
    EXPECT_EQ(log.keeps(LogLevel::Warning), !log.quiet());
}

} // namespace
