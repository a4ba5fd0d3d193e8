#pragma once

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Runs `body` in a child process whose files may not grow past `bytes`, as on a disk that
// fills up part way through a write; true when `body` returned true there.
inline bool whenTheDiskFills(rlim_t bytes, const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &small);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testing_support
