/*
 * Runs the analytics log against a file already in trouble: one whose last line was cut off, and
 * one that leads to a device refusing its writes. Each test sets the file up before the Analytics
 * object is built on the folder, logs two events, then checks allSaved() and what reached the disk
 * or the log.
 */
#include "engine/core/Analytics.h"
#include "engine/core/Log.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

using testing_support::linesOf;
using testing_support::readFile;

TEST(Analytics, AnEventAfterATornLastLineGoesOnALineOfItsOwn) {
    const testing_support::ScratchDir scratch;
    // A full disk cut the last event off part way, before its newline.
    std::ofstream(scratch / "analytics.jsonl") << "{\"event\":\"Start_Stage1\",\"step\":0}\n{\"even";
    engine::Analytics analytics(scratch.path());
    analytics.logEvent("Clear_Stage1", 17);
    analytics.logEvent("Start_Stage2", 86);
    const auto lines = linesOf(readFile(scratch / "analytics.jsonl"));
    // The whole first event, the torn piece and the two new events. If the first append ran
    // straight on, the torn piece and Clear_Stage1 would share a line and the count would be 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "{\"even");
    EXPECT_EQ(nlohmann::json::parse(lines[2]), nlohmann::json::parse(R"({"event": "Clear_Stage1", "step": 17})"));
    EXPECT_EQ(nlohmann::json::parse(lines[3])["event"], "Start_Stage2");
    EXPECT_TRUE(analytics.allSaved());
}

TEST(Analytics, AFailedAppendIsReportedOnceAndTheEventsAreStillKept) {
    const testing_support::ScratchDir scratch;
    // /dev/full opens normally and fails each write as a full disk does, so the failure comes
    // while appending.
    fs::create_symlink("/dev/full", scratch / "analytics.jsonl");
    engine::LogCapture log;
    engine::Analytics analytics(scratch.path());
    analytics.logEvent("Start_Stage1", 0);
    analytics.logEvent("Clear_Stage1", 17);
    EXPECT_FALSE(analytics.allSaved());
    // Two appends fail, but only one error may be logged.
    int errors = 0;
    for (const auto& e : log.entries()) errors += e.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.contains("cannot append to the analytics file " + (scratch / "analytics.jsonl").string()));
    EXPECT_EQ(analytics.events(), (std::vector<std::string>{"Start_Stage1", "Clear_Stage1"}));
    EXPECT_TRUE(fs::is_symlink(scratch / "analytics.jsonl"));
}

} // namespace
