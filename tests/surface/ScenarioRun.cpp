#include "surface/ScenarioRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace surface_test {

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

} // namespace

ScenarioRun::ScenarioRun(const Play& play) {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("ragtap_surface_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
    std::ofstream(dir_ / "input.txt") << play.input;

    std::string watch;
    for (const std::string& w : play.watch) watch += (watch.empty() ? "" : ",") + w;
    std::string command = std::string(RAGTAP_BINARY) + " --headless --scene " + play.scene + " --frames " +
                          std::to_string(play.frames) + " --input " + quoted(dir_ / "input.txt") +
                          " --data-dir " + quoted(dir_ / "data") + " --log " + quoted(dir_ / "log.txt");
    if (!watch.empty()) command += " --trace " + quoted(dir_ / "trace.jsonl") + " --watch " + watch;
    const int status = std::system((command + " 2>" + quoted(dir_ / "stderr.txt")).c_str());
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    for (const std::string& line : lines(readFile(dir_ / "trace.jsonl"))) trace_.push_back(nlohmann::json::parse(line));
    log_ = readFile(dir_ / "log.txt");
}

ScenarioRun::~ScenarioRun() { std::filesystem::remove_all(dir_); }

int ScenarioRun::logCount(const std::string& text) const {
    int n = 0;
    for (const std::string& line : lines(log_)) {
        // "STEP LEVEL TEXT"
        const auto levelEnd = line.find(' ', line.find(' ') + 1);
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
