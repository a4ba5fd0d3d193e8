#pragma once

#include <string>

namespace app {

// `--sound-log FILE`: one line `STEP CLIP` for every sound the game starts, STEP being the
// physics step count at the start (as in the log), so that a test can hear a run that plays
// nothing. Written whole at the end through replaceFile, as the recording is: a place that
// cannot take it is found when it opens, before the run, and a failure leaves the target as
// it was.
class SoundLog {
public:
    // Checks that `path` can take the sound log; false with `error` when it cannot.
    bool open(const std::string& path, std::string& error);
    void add(long long step, const std::string& clip) { lines_ += std::to_string(step) + ' ' + clip + '\n'; }
    // Puts the file in place; false with `error`, the target untouched.
    bool save(std::string& error);

private:
    std::string path_;
    std::string lines_;
};

} // namespace app
