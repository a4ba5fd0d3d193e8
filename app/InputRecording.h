#pragma once

#include "app/ReplacingFile.h"
#include "engine/core/Input.h"

#include <string>

namespace app {

// `--record FILE`: every pointer event of a session, windowed or headless, kept as the lines
// of an input script (frame-stamped, reference pixels), so that `--input FILE` with the same
// seed plays the session again.
//
// The file is written whole at the end (ReplacingFile): an unwritable place is found when the
// recording opens, before the run, and a failure leaves the target as it was.
class InputRecording {
public:
    // Makes the temporary file for `path`; false with `error` when it cannot be made.
    bool open(const std::string& path, std::string& error);
    // One event fed in during frame `frame`.
    void add(long long frame, const engine::InputEvent& event);
    // Writes `header` (a comment line, without the '#') and the events, then puts the file in
    // place; false with `error`, the target untouched.
    bool save(const std::string& header, std::string& error);

private:
    ReplacingFile file_;
    std::string lines_;
};

} // namespace app
