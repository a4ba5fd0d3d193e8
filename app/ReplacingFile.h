#pragma once

#include <string>

namespace app {

// An output file written whole at the end of a run: its text goes to a temporary file made
// beside the target when it opens (so an unwritable place is found before the run), which
// is flushed to disk and renamed over the target. A failure removes the temporary file and
// leaves the target as it was; nothing else is ever deleted.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless the text was put in place.
    ~ReplacingFile();

    // Makes the temporary file for `path`; false with `error` ("cannot write the WHAT PATH: ...")
    // when it cannot be made.
    bool open(const std::string& path, const std::string& what, std::string& error);
    // Writes `text` and puts the file in place; false with `error`, the target untouched.
    bool replace(const std::string& text, std::string& error);

private:
    std::string failure() const;

    std::string path_;
    std::string what_;
    std::string temporary_;
    int fd_ = -1;
};

} // namespace app
