#pragma once

#include "engine/core/Input.h"

#include <string>

namespace app {

// `--record FILE`: every pointer event of a session, windowed or headless, kept as the lines
// of an input script (frame-stamped, reference pixels), so that `--input FILE` with the same
// seed plays the session again.
//
// The file is written whole at the end, through replaceFile: to a new file beside the target,
// flushed to disk and renamed over it; a place that cannot take a new file is found when the
// recording opens, before the run. A failure leaves the target as it was; nothing that was
// there is ever deleted.
class InputRecording {
public:
    // Checks that `path` can take the recording; false with `error` when it cannot.
    bool open(const std::string& path, std::string& error);
    // One event fed in during frame `frame`.
    void add(long long frame, const engine::InputEvent& event);
    // Writes `header` (a comment line, without the '#') and the events, then puts the file in
    // place; false with `error`, the target untouched.
    bool save(const std::string& header, std::string& error);

private:
    std::string path_;
    std::string lines_;
};

} // namespace app
