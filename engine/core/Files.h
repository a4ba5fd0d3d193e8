#pragma once

// Whole files read and written without losing what was there. Both return "" or the reason
// for a failure (the caller names the file and what it is for).

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Reads a regular file whole into `out`. Refused: anything that is not a regular file (a
// folder, a device, a pipe), a file larger than `maxBytes`, a read error, and a file whose
// content does not match its size (a system pseudo-file, such as those under /proc, which
// may never end).
std::string readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out);

// Makes `bytes` the whole content of `path`, so that the path holds either its old content
// or all of the new:
// - a regular file, or no file yet: the bytes go to a new file beside it (named `temp`, or a
//   fresh unique name when `temp` is empty), are flushed to the disk, and the new file is
//   renamed over the old one, keeping the old one's permissions;
// - a symbolic link: the file it leads to is replaced, and the link stays;
// - a character device, a pipe, or a name under /dev or /proc (/dev/stdout, also when it
//   leads to a file): written straight, every write checked;
// - anything else (a folder, a socket): refused.
// On a failure nothing is removed but the new file that this call made.
std::string replaceFile(const std::filesystem::path& path, std::string_view bytes,
                        const std::filesystem::path& temp = {});

// Whether replaceFile could write `path`, found before anything is written: "" or why not
// (a folder in its place, or a folder beside it that takes no new file). The path itself is
// not touched; a probe file made beside it is removed at once.
std::string checkReplaceable(const std::filesystem::path& path);

// Appends `line` (which ends in a newline) to the file at `path`, made when missing. A file
// whose last line was torn (no newline at its end, as after a full disk) gets `line` on a
// line of its own. Every write is checked.
std::string appendLine(const std::filesystem::path& path, std::string_view line);

} // namespace engine
