#pragma once

#include "engine/core/Input.h"

#include <string>

namespace app {

// `--record FILE`: every pointer event of a session, windowed or headless, kept as the lines
// of an input script (frame-stamped, reference pixels), so that `--input FILE` with the same
// seed plays the session again.
//
// The file is written whole at the end: the lines go to a temporary file made beside the
// target when the recording opens (so an unwritable place is found before the run), which
// is flushed to disk and renamed over the target. A failure removes the temporary file and
// leaves the target as it was; nothing else is ever deleted.
class InputRecording {
public:
    InputRecording() = default;
    InputRecording(const InputRecording&) = delete;
    InputRecording& operator=(const InputRecording&) = delete;
    // Removes the temporary file unless the recording was saved.
    ~InputRecording();

    // Makes the temporary file for `path`; false with `error` when it cannot be made.
    bool open(const std::string& path, std::string& error);
    // One event fed in during frame `frame`.
    void add(long long frame, const engine::InputEvent& event);
    // Writes `header` (a comment line, without the '#') and the events, then puts the file in
    // place; false with `error`, the target untouched.
    bool save(const std::string& header, std::string& error);

private:
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    std::string lines_;
};

} // namespace app
