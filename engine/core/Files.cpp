#include "engine/core/Files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string reason(int err) { return std::strerror(err); }

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Closes `fd`; false with errno set when the close or an earlier step failed.
bool closeChecked(int fd, bool ok) {
    const int before = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = before;
    return ok && closed;
}

mode_t newFileMode() {
    // The umask can only be read by setting it. Only the main thread makes files (the sound
    // device's thread never does), so the moment it is 0 cannot be seen by another writer.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string writeStraight(const fs::path& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return reason(errno);
    if (!closeChecked(fd, writeAll(fd, bytes))) return reason(errno);
    return {};
}

// A name the system gives to a device or an open file (/dev/stdout, /proc/self/fd/1): what
// it leads to is the caller's stream, never a file to be replaced.
bool isSystemName(const fs::path& p) {
    const std::string s = p.lexically_normal().string();
    return s.starts_with("/dev/") || s.starts_with("/proc/");
}

// Makes the rename last through a power cut; a folder that cannot be synced costs nothing.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// True when the file's last byte is not a newline: its last line was cut off part way.
bool endsTorn(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    char last = '\n';
    return ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
}

// Where a replacement goes: the file a link leads to, and what is there now.
struct Target {
    fs::path path;
    bool exists = false;
    struct stat st {};
    bool straight = false; // a device, a pipe or a system name: written straight
};

Target targetOf(const fs::path& path) {
    Target t{path};
    if (::lstat(path.c_str(), &t.st) == 0 && S_ISLNK(t.st.st_mode)) {
        std::error_code ec;
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) t.path = resolved;
    }
    t.exists = ::stat(t.path.c_str(), &t.st) == 0;
    t.straight = isSystemName(path) || (t.exists && (S_ISCHR(t.st.st_mode) || S_ISFIFO(t.st.st_mode)));
    return t;
}

// A new file of a unique name beside the target; -1 with errno set when none can be made.
int makeBeside(const fs::path& target, fs::path& made) {
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    std::string pattern = (target.parent_path() / name).string();
    const int fd = ::mkstemp(pattern.data());
    made = pattern;
    return fd;
}

} // namespace

std::string readRegularFile(const fs::path& path, std::size_t maxBytes, std::string& out) {
    out.clear();
    // Non-blocking, so that a pipe in the file's place is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return reason(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "not a regular file";
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > maxBytes) {
        ::close(fd);
        return "larger than " + std::to_string(maxBytes) + " bytes";
    }
    // One byte more than the size says shows a file that goes on past its size.
    out.resize(size + 1);
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            out.clear();
            return reason(err);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != size) {
        out.clear();
        return "not a plain file (its content does not match its size)";
    }
    out.resize(size);
    return {};
}

std::string checkReplaceable(const fs::path& path) {
    const Target target = targetOf(path);
    if (target.straight) return {};
    if (target.exists && !S_ISREG(target.st.st_mode)) return "not a file";
    fs::path probe;
    const int fd = makeBeside(target.path, probe);
    if (fd < 0) return "cannot make a new file beside it (" + reason(errno) + ")";
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::string replaceFile(const fs::path& path, std::string_view bytes, const fs::path& temp) {
    const Target target = targetOf(path);
    if (target.straight) return writeStraight(path, bytes);
    if (target.exists && !S_ISREG(target.st.st_mode)) return "not a file";

    fs::path made = temp;
    const int fd = temp.empty() ? makeBeside(target.path, made)
                                : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return "cannot make the new file " + made.string() + " (" + reason(errno) + ")";
    ::fchmod(fd, target.exists ? (target.st.st_mode & 07777) : newFileMode());
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = closeChecked(fd, ok);
    if (ok && ::rename(made.c_str(), target.path.c_str()) != 0) ok = false;
    if (!ok) {
        const int err = errno;
        ::unlink(made.c_str());
        return reason(err);
    }
    syncFolder(target.path.parent_path());
    return {};
}

std::string appendLine(const fs::path& path, std::string_view line) {
    // Read access lets the last byte be looked at; a file we may only write is appended to as it is.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return reason(errno);
    const bool written = (!endsTorn(fd) || writeAll(fd, "\n")) && writeAll(fd, line);
    if (!closeChecked(fd, written)) return reason(errno);
    return {};
}

} // namespace engine
