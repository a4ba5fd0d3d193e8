#include "app/ReplacingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace app {

namespace {

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) std::remove(temporary_.c_str());
}

std::string ReplacingFile::failure() const { return "cannot write the " + what_ + " " + path_ + ": " + std::strerror(errno); }

bool ReplacingFile::open(const std::string& path, const std::string& what, std::string& error) {
    path_ = path;
    what_ = what;
    // A name of our own making, created only if it is new, so no file that was there is
    // ever truncated or deleted.
    std::vector<char> name(path.begin(), path.end());
    for (const char c : std::string(".XXXXXX")) name.push_back(c);
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        error = failure();
        return false;
    }
    temporary_ = name.data();
    // mkstemp makes the file private; the output is as readable as any file the user makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    return true;
}

bool ReplacingFile::replace(const std::string& text, std::string& error) {
    const bool written = fd_ >= 0 && writeAll(fd_, text) && ::fsync(fd_) == 0;
    const bool closed = fd_ >= 0 && ::close(fd_) == 0;
    fd_ = -1;
    if (!written || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = failure();
        return false; // the destructor takes the temporary file away
    }
    temporary_.clear();
    return true;
}

} // namespace app
