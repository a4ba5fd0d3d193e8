#pragma once

#include <fstream>
#include <string>

namespace app {

// Copies every engine log line into the --log file while it lives.
class LogFile {
public:
    explicit LogFile(const std::string& path);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool ok() const { return static_cast<bool>(out_); }

private:
    std::ofstream out_;
    int token_ = 0;
};

} // namespace app
