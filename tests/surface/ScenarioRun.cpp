/*
 * Plays the game executable once per object and keeps what that run leaves behind. The constructor
 * prepares an empty folder, writes the pointer script into it, runs the program and loads the
 * trace and the log into memory. events() goes back to the folder on each call, which is why the
 * folder stays until the destructor removes it.
 */
#include "surface/ScenarioRun.h"

#include "app/RunRagtap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace surface_test {

namespace {

// Blank lines are dropped because the JSON parser throws on empty text.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

} // namespace

ScenarioRun::ScenarioRun(const Play& play) {
    // The folder is named after the running test and the scene, so two runs alive in the same test
    // need different scenes.
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("ragtap_surface_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            play.scene);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the executable starts.
    std::ofstream(dir_ / "input.txt") << play.input;

    std::string watch;
    for (const std::string& w : play.watch) watch += (watch.empty() ? "" : ",") + w;
    const RagtapRun run = runRagtap({"--headless", "--scene", play.scene, "--frames", std::to_string(play.frames),
                                     "--input", (dir_ / "input.txt").string(), "--data-dir", (dir_ / "data").string(),
                                     "--log", (dir_ / "log.txt").string(), "--trace",
                                     (dir_ / "trace.jsonl").string(), "--watch", watch},
                                    dir_);
    status_ = run.status;
    errors_ = run.err;
    for (const std::string& line : lines(readFile(dir_ / "trace.jsonl"))) trace_.push_back(nlohmann::json::parse(line));
    log_ = lines(readFile(dir_ / "log.txt"));
}

ScenarioRun::~ScenarioRun() { std::filesystem::remove_all(dir_); }

int ScenarioRun::logCount(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log_) {
        // "STEP LEVEL TEXT"
        const auto levelEnd = line.find(' ', line.find(' ') + 1);
        // In "12 INFO Drawing done" the text starts at index 8. A line with fewer than two spaces
        // gives npos and is not counted.
        if (levelEnd != std::string::npos && line.substr(levelEnd + 1) == text) ++n;
    }
    return n;
}

std::vector<std::string> ScenarioRun::events() const {
    std::vector<std::string> out;
    for (const std::string& line : lines(readFile(dir_ / "data" / "analytics.jsonl")))
        out.push_back(nlohmann::json::parse(line).at("event").get<std::string>());
    return out;
}

} // namespace surface_test
