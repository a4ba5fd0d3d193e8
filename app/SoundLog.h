#pragma once

#include "app/WholeFileOutput.h"

#include <string>

namespace app {

// `--sound-log FILE`: one line `STEP CLIP` for every sound the game starts, STEP being the
// physics step count at the start (as in the log), so that a test can hear a run that plays
// nothing. Written whole at the end (WholeFileOutput), as the recording is.
class SoundLog {
public:
    // Checks that `path` can take the sound log; false with `error` when it cannot.
    bool open(const std::string& path, std::string& error) { return out_.open(path, "the sound log", error); }
    void add(long long step, const std::string& clip) { out_.append(std::to_string(step) + ' ' + clip + '\n'); }
    // Puts the file in place; false with `error`, the target untouched.
    bool save(std::string& error) { return out_.save("", error); }

private:
    WholeFileOutput out_;
};

} // namespace app
