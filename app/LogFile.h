#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace app {

// Copies every log line into the --log file. It listens from the start of the run, but
// opens the file only once the run is known to go ahead, so that a refused run leaves the
// file as it was; the lines before that wait in memory.
class LogFile {
public:
    LogFile();
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool open(const std::string& path);
    // False once a line could not be written (a full disk, a closed pipe).
    bool ok() { return static_cast<bool>(out_.flush()); }

private:
    std::ofstream out_;
    std::vector<std::string> waiting_;
    int token_;
};

} // namespace app
