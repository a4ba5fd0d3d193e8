#pragma once

#include "engine/core/WrittenHook.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The analytics event logger: each event is a name, appended as one JSON line
// {"event": NAME, "step": N} to `analytics.jsonl` of the data folder.
class Analytics {
public:
    Analytics() = default; // in memory only
    // `written` hears of every event appended in full.
    explicit Analytics(std::filesystem::path folder, WrittenHook written = {});

    void logEvent(const std::string& name, long long step);
    // The events of this run, in order.
    const std::vector<std::string>& events() const { return events_; }

private:
    std::filesystem::path file_;
    WrittenHook written_;
    std::vector<std::string> events_;
};

} // namespace engine
