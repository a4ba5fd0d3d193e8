/*
 * Checks the command line parser: the fields a long line fills, the defaults an empty one leaves,
 * the arguments refused and their messages, and the paths reported as outputs. A refused line
 * yields an empty result and an error text, so the tests look at the result before they use
 * either.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using app::CommandLine;

TEST(CommandLine, ReadsTheWholeContract) {
    std::string error;
    auto cl = CommandLine::parse({"--scene", "Stage_3", "--headless", "--frames", "60", "--input", "tap.txt",
                                  "--data-dir", "/tmp/d", "--seed", "7", "--trace", "t.jsonl", "--watch",
                                  "Player,Axe.WeaponController,,", "--log", "l.txt", "--screenshot", "s.png",
                                  "--size", "540x960", "--quiet"},
                                 error);
    // Fatal, since everything below dereferences the result.
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->scene, "Stage_3");
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->frames, 60);
    // Tells an explicit --frames from the default; the number alone could not do so for --frames
    // 600.
    EXPECT_TRUE(cl->framesGiven);
    EXPECT_EQ(cl->inputFile, "tap.txt");
    EXPECT_EQ(cl->dataDir, "/tmp/d");
    EXPECT_EQ(cl->seed, 7u);
    EXPECT_EQ(cl->traceFile, "t.jsonl");
    // The list is split at commas and empty entries are dropped, so the two trailing commas add no
    // names.
    EXPECT_EQ(cl->watch, (std::vector<std::string>{"Player", "Axe.WeaponController"}));
    EXPECT_EQ(cl->logFile, "l.txt");
    EXPECT_EQ(cl->screenshotFile, "s.png");
    EXPECT_EQ(cl->width, 540);
    EXPECT_EQ(cl->height, 960);
    EXPECT_TRUE(cl->quiet);

    auto defaults = CommandLine::parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->scene, "menu");
    EXPECT_EQ(defaults->frames, 600);
    EXPECT_FALSE(defaults->framesGiven);
    EXPECT_FALSE(defaults->headless);
    EXPECT_FALSE(defaults->quiet);
    EXPECT_TRUE(CommandLine::parse({"--list-scenes"}, error)->listScenes);
}

TEST(CommandLine, RefusesWhatItCannotRead) {
    struct Case { std::vector<std::string> args; const char* message; };
    // Each message is a part to be found, so a row may stop before the quoted value. '5x' and '5 '
    // catch a parser that stops at the first non-digit. 99999999999999999999 is above 2^64 - 1 and
    // must be refused, not wrapped. '8x8' is well formed but below the smallest side of 16.
    const Case cases[] = {
        {{"--scene"}, "--scene needs a value"},
        {{"--frames", "ten"}, "--frames takes a whole number >= 0, not 'ten'"},
        {{"--frames", "-1"}, "--frames takes a whole number >= 0"},
        {{"--frames", "5x"}, "--frames takes a whole number >= 0"},
        {{"--seed", "-3"}, "--seed takes a whole number >= 0"},
        {{"--seed", "99999999999999999999"}, "--seed takes a whole number >= 0"},
        {{"--size", "100"}, "--size takes WxH"},
        {{"--size", "8x8"}, "--size takes WxH with each side in 16..8192"},
        // Signs and spaces are refused, as every other stray character is.
        {{"--frames", " 5"}, "--frames takes a whole number >= 0, not ' 5'"},
        {{"--frames", "+5"}, "--frames takes a whole number >= 0, not '+5'"},
        {{"--frames", "5 "}, "--frames takes a whole number >= 0"},
        {{"--seed", "+1"}, "--seed takes a whole number >= 0"},
        {{"--size", "+90x160"}, "--size takes WxH"},
        {{"--size", "90x 160"}, "--size takes WxH"},
        {{"--size", " 90x160"}, "--size takes WxH"},
        {{"--size", "90x-160"}, "--size takes WxH"},
        {{"--input", ""}, "--input needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--watch", "Player"}, "--watch needs --trace FILE"},
        {{"--fast"}, "unknown option '--fast'"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so that a message left by an earlier row cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(CommandLine, EveryFileTheRunWritesIsAnOutputToCheck) {
    std::string error;
    auto cl = CommandLine::parse({"--trace", "t.jsonl", "--watch", "A", "--log", "l.txt", "--screenshot", "s.png",
                                  "--record", "r.txt", "--sound-log", "sounds.txt"},
                                 error);
    ASSERT_TRUE(cl) << error;
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const app::OutputFile& f : cl->outputs()) outputs.emplace_back(f.option, f.path);
    // The order is part of the expectation. --watch takes names and not a file, so it adds no
    // entry.
    EXPECT_EQ(outputs, (std::vector<std::pair<std::string, std::string>>{
                           {"--trace", "t.jsonl"}, {"--log", "l.txt"}, {"--screenshot", "s.png"}, {"--record", "r.txt"},
                           {"--sound-log", "sounds.txt"}}));
    EXPECT_TRUE(CommandLine::parse({}, error)->outputs().empty());
}

} // namespace
