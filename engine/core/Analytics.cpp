#include "engine/core/Analytics.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <utility>

namespace engine {

Analytics::Analytics(std::filesystem::path folder, WrittenHook written)
    : file_(folder / "analytics.jsonl"), written_(std::move(written)) {}

void Analytics::logEvent(const std::string& name, long long step) {
    events_.push_back(name);
    log("analytics event " + name);
    if (file_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app);
    if (!out) {
        logWarning("cannot append to " + file_.string());
        return;
    }
    out << nlohmann::json{{"event", name}, {"step", step}}.dump() << "\n";
    out.close();
    if (!out) {
        logWarning("cannot append to " + file_.string());
        return;
    }
    if (written_) written_(file_);
}

} // namespace engine
