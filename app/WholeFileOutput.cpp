/*
 * Collects text in memory and hands it to the engine in one replacement at the end; open must come
 * before save, which reuses the stored path and label.
 */
#include "app/WholeFileOutput.h"

#include "engine/core/Files.h"

namespace app {

bool WholeFileOutput::open(const std::string& path, const std::string& what, std::string& error) {
    path_ = path;
    what_ = what;
    // The engine calls return a reason, and an empty one means success.
    if (const std::string why = engine::checkReplaceable(path); !why.empty()) {
        error = "cannot write " + what_ + " " + path_ + " (" + why + ")";
        return false;
    }
    return true;
}

bool WholeFileOutput::save(const std::string& head, std::string& error) {
    if (const std::string why = engine::replaceFile(path_, head + text_); !why.empty()) {
        error = "cannot write " + what_ + " " + path_ + " (" + why + ")";
        return false;
    }
    return true;
}

} // namespace app
