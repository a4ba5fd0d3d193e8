/*
 * Records each event in memory and in the log first, then tries the file, so a failing disk costs
 * only the saved copy.
 */
#include "engine/core/Analytics.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace engine {

Analytics::Analytics(std::filesystem::path folder, WrittenHook written)
    : file_(folder / "analytics.jsonl"), written_(std::move(written)) {}

void Analytics::logEvent(const std::string& name, long long step) {
    events_.push_back(name);
    log("analytics event " + name);
    // An in-memory logger has no path and stops here.
    if (file_.empty()) return;
    std::error_code ec;
    // The error code is ignored because a folder that could not be made shows up as a failed
    // append.
    std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string why = appendLine(file_, nlohmann::json{{"event", name}, {"step", step}}.dump() + "\n");
    if (why.empty()) {
        if (written_) written_(file_);
        return;
    }
    if (!allSaved_) return;
    allSaved_ = false;
    logError("cannot append to the analytics file " + file_.string() + " (" + why + ")");
}

} // namespace engine
