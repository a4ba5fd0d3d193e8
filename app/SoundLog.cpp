/*
 * Asks at opening whether the path can be replaced, then hands over all the lines in one go when
 * saving. An empty reason means success; any other goes into the error beside the path.
 */
#include "app/SoundLog.h"

#include "engine/core/Files.h"

namespace app {

bool SoundLog::open(const std::string& path, std::string& error) {
    path_ = path;
    if (const std::string why = engine::checkReplaceable(path); !why.empty()) {
        error = "cannot write the sound log " + path + " (" + why + ")";
        return false;
    }
    return true;
}

bool SoundLog::save(std::string& error) {
    if (const std::string why = engine::replaceFile(path_, lines_); !why.empty()) {
        error = "cannot write the sound log " + path_ + " (" + why + ")";
        return false;
    }
    return true;
}

} // namespace app
