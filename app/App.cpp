#include "app/App.h"

#include "app/CommandLine.h"
#include "app/Trace.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Assets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace app {

namespace {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ragtap";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ragtap";
    return std::filesystem::path(".ragtap");
}

// Copies every log line into the --log file.
class LogFile {
public:
    explicit LogFile(const std::string& path) : out_(path) {
        if (out_)
            token_ = engine::Log::instance().addSink(
                [this](engine::LogLevel, const std::string&, const std::string& line) { out_ << line << '\n'; });
    }
    ~LogFile() {
        if (token_) engine::Log::instance().removeSink(token_);
    }
    bool ok() const { return static_cast<bool>(out_); }

private:
    std::ofstream out_;
    int token_ = 0;
};

} // namespace

int run(const std::vector<std::string>& args) {
    std::string error;
    auto parsed = CommandLine::parse(args, error);
    if (!parsed) {
        std::fprintf(stderr, "ragtap: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        std::printf("%s", CommandLine::usage());
        return 0;
    }
    if (cl.listScenes) {
        for (const auto& name : engine::Assets::sceneNames()) std::printf("%s\n", name.c_str());
        return 0;
    }

    std::unique_ptr<LogFile> logFile;
    if (!cl.logFile.empty()) {
        logFile = std::make_unique<LogFile>(cl.logFile);
        if (!logFile->ok()) {
            std::fprintf(stderr, "ragtap: cannot write the log file %s\n", cl.logFile.c_str());
            return 1;
        }
    }

    // The script is checked whole before anything runs.
    std::optional<engine::InputScript> script;
    if (!cl.inputFile.empty()) {
        script = engine::InputScript::load(cl.inputFile, error);
        if (!script) {
            std::fprintf(stderr, "ragtap: %s\n", error.c_str());
            return 2;
        }
    }

    engine::Runtime::Options options;
    options.dataDir = cl.dataDir.empty() ? defaultDataDir() : std::filesystem::path(cl.dataDir);
    options.seed = cl.seed;
    engine::Runtime runtime(options);

    std::unique_ptr<Trace> trace;
    if (!cl.traceFile.empty()) {
        trace = std::make_unique<Trace>(cl.traceFile, cl.watch, error);
        if (!error.empty()) {
            std::fprintf(stderr, "ragtap: %s\n", error.c_str());
            return 1;
        }
        runtime.addStepListener([&](long long step) { trace->write(runtime, step); });
    }

    error = runtime.loadSceneNow(cl.scene);
    if (!error.empty()) {
        std::fprintf(stderr, "ragtap: %s\n", error.c_str());
        return 2;
    }

    if (!cl.screenshotFile.empty()) {
        std::fprintf(stderr, "ragtap: screenshots need the renderer, which this build lacks\n");
        return 1;
    }
    if (!cl.headless) std::fprintf(stderr, "ragtap: no window in this build; running headless\n");

    constexpr float kFrame = 1.0f / 60.0f;
    for (long long f = 0; f < cl.frames; ++f) {
        runtime.input().beginFrame();
        if (script) script->apply(f, runtime.input());
        runtime.frame(kFrame);
    }
    return 0;
}

} // namespace app
