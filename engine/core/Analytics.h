#pragma once

#include "engine/core/WrittenHook.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The analytics event logger: each event is a name, appended as one JSON line
// {"event": NAME, "step": N} to `analytics.jsonl` of the data folder. Every append is
// checked; the first that fails is reported as one error line, and the events go on being
// kept in memory. A file whose last line was torn (no newline at its end, as after a full
// disk) gets the next event on a line of its own.
class Analytics {
public:
    Analytics() = default; // in memory only
    // `written` hears of every event appended in full.
    explicit Analytics(std::filesystem::path folder, WrittenHook written = {});

    void logEvent(const std::string& name, long long step);
    // The events of this run, in order.
    const std::vector<std::string>& events() const { return events_; }
    const std::filesystem::path& file() const { return file_; }
    // False once an event of this run could not be appended to the file.
    bool allSaved() const { return allSaved_; }

private:
    std::filesystem::path file_;
    WrittenHook written_;
    std::vector<std::string> events_;
    bool allSaved_ = true;
};

} // namespace engine
