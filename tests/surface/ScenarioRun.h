#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace surface_test {

// One headless play-through of a game scene by the real ragtap executable: a pointer script
// in; the trace, the log and the analytics events out. Its files live in a folder of its
// own that goes with the object.
class ScenarioRun {
public:
    struct Play {
        std::string scene;
        std::string input; // the pointer script's text
        std::vector<std::string> watch;
        int frames = 600;
    };

    explicit ScenarioRun(const Play& play);
    ~ScenarioRun();
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;

    int status() const { return status_; }
    const std::string& errors() const { return errors_; }
    // One object per physics step: {"step": N, "objects": {...}}.
    const std::vector<nlohmann::json>& trace() const { return trace_; }
    // How many log lines have exactly this text.
    int logCount(const std::string& text) const;
    // The analytics event names, in order.
    std::vector<std::string> events() const;

private:
    std::filesystem::path dir_;
    int status_ = -1;
    std::string errors_;
    std::vector<nlohmann::json> trace_;
    std::vector<std::string> log_;
};

} // namespace surface_test
