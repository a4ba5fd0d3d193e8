/*
 * Starts the executable in a child process, waits for it, and returns its exit status with both
 * output streams. The streams go to files that are read once the wait is over, and a second run in
 * the same folder replaces them.
 */
#include "app/RunRagtap.h"

#include "support/FileText.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;

std::vector<std::string> RagtapRun::errLines() const { return testing_support::linesOf(err); }

RagtapRun runRagtap(const std::vector<std::string>& args, const fs::path& workDir,
                    const std::vector<std::pair<std::string, std::string>>& env) {
    return runRagtapUnder({}, args, workDir, env);
}

RagtapRun runRagtapUnder(const std::vector<std::string>& launcher, const std::vector<std::string>& args,
                         const fs::path& workDir, const std::vector<std::pair<std::string, std::string>>& env) {
    const fs::path outFile = workDir / "stdout.txt";
    const fs::path errFile = workDir / "stderr.txt";
    std::vector<std::string> argv = launcher;
    argv.push_back(RAGTAP_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // A run that is given no data folder keeps off the player's own.
        setenv("XDG_DATA_HOME", (workDir / "xdg").c_str(), 1);
        // Set after the default above, so a caller's own XDG_DATA_HOME wins.
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        // execvp needs a null at the end. The pointers stay valid because argv is not changed
        // after they are taken.
        raw.push_back(nullptr);
        execvp(raw[0], raw.data());
        // Reached only if execvp fails. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    RagtapRun run;
    int status = 0;
    // A failed fork or wait leaves the status at -1 too.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = testing_support::readFile(outFile);
    run.err = testing_support::readFile(errFile);
    return run;
}
