#pragma once

#include "app/WholeFileOutput.h"
#include "engine/core/Input.h"

#include <string>

namespace app {

// `--record FILE`: every pointer event of a session, windowed or headless, kept as the lines
// of an input script (frame-stamped, reference pixels), so that `--input FILE` with the same
// seed plays the session again. Written whole at the end (WholeFileOutput).
class InputRecording {
public:
    // Checks that `path` can take the recording; false with `error` when it cannot.
    bool open(const std::string& path, std::string& error) { return out_.open(path, "the recording", error); }
    // One event fed in during frame `frame`.
    void add(long long frame, const engine::InputEvent& event);
    // Writes `header` (a comment line, without the '#') and the events, then puts the file in
    // place; false with `error`, the target untouched.
    bool save(const std::string& header, std::string& error) { return out_.save("#" + header + "\n", error); }

private:
    WholeFileOutput out_;
};

} // namespace app
