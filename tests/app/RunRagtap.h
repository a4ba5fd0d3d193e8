#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Plays the real ragtap executable, as a player's command line would.
struct RagtapRun {
    int status = -1; // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
    // The lines of standard error.
    std::vector<std::string> errLines() const;
};

// Runs RAGTAP_BINARY with `args` and the extra environment variables `env`; its output
// goes through files in `workDir`, which must exist, and its default data folder is there too.
RagtapRun runRagtap(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                    const std::vector<std::pair<std::string, std::string>>& env = {});
// The same, started through `launcher` (a program on PATH and its arguments, e.g. xvfb-run).
RagtapRun runRagtapUnder(const std::vector<std::string>& launcher, const std::vector<std::string>& args,
                         const std::filesystem::path& workDir,
                         const std::vector<std::pair<std::string, std::string>>& env = {});
