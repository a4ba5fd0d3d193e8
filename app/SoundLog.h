#pragma once

#include "app/ReplacingFile.h"

#include <string>

namespace app {

// `--sound-log FILE`: one line `STEP CLIP` for every sound the game starts, STEP being the
// physics step count at the start (as in the log), so that a test can hear a run that plays
// nothing. Written whole at the end, as the recording is (ReplacingFile).
class SoundLog {
public:
    // Makes the temporary file for `path`; false with `error` when it cannot be made.
    bool open(const std::string& path, std::string& error) { return file_.open(path, "sound log", error); }
    void add(long long step, const std::string& clip) { lines_ += std::to_string(step) + ' ' + clip + '\n'; }
    // Puts the file in place; false with `error`, the target untouched.
    bool save(std::string& error) { return file_.replace(lines_, error); }

private:
    ReplacingFile file_;
    std::string lines_;
};

} // namespace app
