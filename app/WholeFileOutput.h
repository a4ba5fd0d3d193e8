#pragma once

#include <string>

namespace app {

// An output that the run writes whole at its end, through replaceFile: to a new file beside
// the target, flushed to disk and renamed over it. A place that cannot take a new file is
// found when the output opens, before the run; a failure leaves the target as it was, and
// nothing that was there is ever deleted.
class WholeFileOutput {
public:
    // Checks that `path` can take the output, named `what` in messages ("the recording");
    // false with `error` when it cannot.
    bool open(const std::string& path, const std::string& what, std::string& error);
    void append(const std::string& text) { text_ += text; }
    // Writes `head` and what was appended, then puts the file in place; false with `error`,
    // the target untouched.
    bool save(const std::string& head, std::string& error);

private:
    std::string path_;
    std::string what_;
    std::string text_;
};

} // namespace app
