#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A file the run writes, by the option that names it.
struct OutputFile {
    const char* option;
    std::string path;
};

// The command line contract:
//   ragtap [--scene NAME] [--headless] [--frames N] [--input FILE] [--data-dir DIR]
//          [--seed N] [--trace FILE --watch NAME[,NAME...]] [--log FILE]
//          [--screenshot FILE] [--size WxH] [--list-scenes] [--quiet] [--record FILE]
//          [--sound-log FILE]
struct CommandLine {
    std::string scene = "menu";
    bool headless = false;
    long long frames = 600;
    bool framesGiven = false;
    std::string inputFile;
    std::string dataDir;
    std::uint64_t seed = 1;
    std::string traceFile;
    std::vector<std::string> watch;
    std::string logFile;
    bool quiet = false; // leave the per-step trace lines out of the log
    std::string screenshotFile;
    std::string recordFile;
    std::string soundLogFile; // every sound started, "STEP CLIP" a line
    int width = 0;   // 0: fit the reference screen to the desktop
    int height = 0;
    bool listScenes = false;
    bool help = false;

    // The files this run writes, each checked before any is opened: an option that writes a
    // file adds its line to this list.
    std::vector<OutputFile> outputs() const;

    // The parsed line, or nullopt with `error` set.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};

} // namespace app
