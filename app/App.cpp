#include "app/App.h"

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/InputRecording.h"
#include "app/Outputs.h"
#include "app/SoundLog.h"
#include "app/Trace.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace app {

namespace {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ragtap";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ragtap";
    return std::filesystem::path(".ragtap");
}

// Copies every log line into the --log file. It listens from the start of the run, but
// opens the file only once the run is known to go ahead, so that a refused run leaves the
// file as it was; the lines before that wait in memory.
class LogFile {
public:
    LogFile()
        : token_(engine::Log::instance().addSink([this](engine::LogLevel, const std::string&, const std::string& line) {
              if (out_.is_open()) out_ << line << '\n';
              else waiting_.push_back(line);
          })) {}
    ~LogFile() { engine::Log::instance().removeSink(token_); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool open(const std::string& path) {
        out_.open(path);
        for (const std::string& line : waiting_) out_ << line << '\n';
        waiting_.clear();
        return ok();
    }
    // False once a line could not be written (a full disk, a closed pipe).
    bool ok() { return static_cast<bool>(out_.flush()); }

private:
    std::ofstream out_;
    std::vector<std::string> waiting_;
    int token_;
};

constexpr float kHeadlessFrame = 1.0f / 60.0f;
// Where a window is heard from: a browser refuses sound until the player first touches the page.
#ifdef __EMSCRIPTEN__
constexpr auto kWindowSound = engine::Audio::DeviceUse::AtFirstTouch;
#else
constexpr auto kWindowSound = engine::Audio::DeviceUse::Now;
#endif
// A stall (a dragged window, a debugger) must not turn into a burst of catch-up steps.
constexpr float kLongestFrame = 0.1f;

void drawFrame(engine::Runtime& runtime, Display& display) {
    if (engine::Scene* scene = runtime.scene())
        display.renderer()->render(*scene, display.outputWidth(), display.outputHeight());
}

void runHeadless(const CommandLine& cl, engine::Runtime& runtime, Display& display,
                 std::optional<engine::InputScript>& script) {
    for (long long f = 0; f < cl.frames; ++f) {
        runtime.input().beginFrame();
        if (script) script->apply(f, runtime.input());
        runtime.frame(kHeadlessFrame);
    }
    // Headless runs draw only the frame a screenshot shows.
    if (display.renderer()) drawFrame(runtime, display);
}

// Until the window is closed, or for --frames frames when given.
void runWindowed(const CommandLine& cl, engine::Runtime& runtime, Display& display,
                 std::optional<engine::InputScript>& script) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (long long f = 0; !cl.framesGiven || f < cl.frames; ++f) {
        const auto start = Clock::now();
        runtime.input().beginFrame();
        if (!display.window()->pollEvents(runtime.input())) break;
        if (script) script->apply(f, runtime.input());
        const float dt = std::min(std::chrono::duration<float>(start - last).count(), kLongestFrame);
        last = start;
        // A recorded session keeps to the headless frame, so that its replay runs the same steps.
        runtime.frame(f == 0 || !cl.recordFile.empty() ? kHeadlessFrame : dt);
        drawFrame(runtime, display);
        display.renderer()->present(display.outputWidth(), display.outputHeight());
        display.window()->swap();
        // Where the swap does not wait for the display, hold the target frame rate ourselves.
        const int rate = std::max(1, runtime.time().targetFrameRate);
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(1.0 / rate)));
    }
}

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
    if (cl.quiet) engine::Log::instance().setMinimumLevel(engine::LogLevel::Info);
    std::unique_ptr<LogFile> logFile;
    if (!cl.logFile.empty()) logFile = std::make_unique<LogFile>();

    // Everything is checked, and the scene loaded, before any output is opened: a refused run
    // leaves every file as it was.
    engine::Runtime::Options options;
    options.dataDir = cl.dataDir.empty() ? defaultDataDir() : std::filesystem::path(cl.dataDir);
    options.seed = cl.seed;
    error = checkOutputs(cl.outputs(), {options.dataDir / "prefs.json", options.dataDir / "analytics.jsonl",
                                        cl.inputFile});
    if (!error.empty()) {
        std::fprintf(stderr, "ragtap: %s\n", error.c_str());
        return 2;
    }
    std::optional<engine::InputScript> script;
    if (!cl.inputFile.empty()) {
        script = engine::InputScript::load(cl.inputFile, error);
        if (!script) {
            std::fprintf(stderr, "ragtap: %s\n", error.c_str());
            return 2;
        }
    }
    // Made before the runtime, so that it outlives every sound the runtime could start.
    std::unique_ptr<SoundLog> soundLog;
    engine::Runtime runtime(options);
    error = runtime.loadSceneNow(cl.scene);
    if (!error.empty()) {
        std::fprintf(stderr, "ragtap: %s\n", error.c_str());
        return 2;
    }
    Display display;
    if (!display.open(cl, error)) {
        std::fprintf(stderr, "ragtap: %s\n", error.c_str());
        return 1;
    }

    if (logFile && !logFile->open(cl.logFile)) {
        std::fprintf(stderr, "ragtap: cannot write the log file %s\n", cl.logFile.c_str());
        return 1;
    }
    std::unique_ptr<Trace> trace;
    if (!cl.traceFile.empty()) {
        trace = std::make_unique<Trace>(cl.traceFile, cl.watch, error);
        if (!error.empty()) {
            std::fprintf(stderr, "ragtap: %s\n", error.c_str());
            return 1;
        }
        runtime.addStepListener([&](long long step) { trace->write(runtime, step); });
    }

    std::unique_ptr<InputRecording> recording;
    if (!cl.recordFile.empty()) {
        recording = std::make_unique<InputRecording>();
        if (!recording->open(cl.recordFile, error)) {
            std::fprintf(stderr, "ragtap: %s\n", error.c_str());
            return 1;
        }
        // Input is fed before the frame runs, so the frame count is the number of the frame fed.
        runtime.input().setListener(
            [&](const engine::InputEvent& event) { recording->add(runtime.time().frameCount, event); });
    }

    if (!cl.soundLogFile.empty()) {
        soundLog = std::make_unique<SoundLog>();
        if (!soundLog->open(cl.soundLogFile, error)) {
            std::fprintf(stderr, "ragtap: %s\n", error.c_str());
            return 1;
        }
        runtime.audio().setStartListener([&](const std::string& clip, const engine::VoiceSettings&) {
            soundLog->add(runtime.time().stepCount, clip);
        });
    }

    if (display.windowed()) {
        // Only a window is heard: headless runs open no sound device.
        runtime.audio().setDeviceUse(kWindowSound);
        runWindowed(cl, runtime, display, script);
    } else {
        runHeadless(cl, runtime, display, script);
    }
    if (trace)
        for (const std::string& message : trace->unmatched()) std::fprintf(stderr, "ragtap: %s\n", message.c_str());

    // Every output is told of, not only the first that failed; the store and the analytics
    // file reported their own failure when it happened. The session comes first: a failed
    // screenshot must not cost the player the recording.
    int status = 0;
    if (recording && !recording->save(" --scene " + cl.scene + " --seed " + std::to_string(cl.seed) + " --frames " +
                                          std::to_string(runtime.time().frameCount),
                                      error)) {
        std::fprintf(stderr, "ragtap: %s\n", error.c_str());
        status = 1;
    }
    if (soundLog && !soundLog->save(error)) {
        std::fprintf(stderr, "ragtap: %s\n", error.c_str());
        status = 1;
    }
    if (!cl.screenshotFile.empty() && !display.renderer()->writeScreenshot(cl.screenshotFile, error)) {
        std::fprintf(stderr, "ragtap: %s\n", error.c_str());
        status = 1;
    }
    if (trace && !trace->ok()) {
        std::fprintf(stderr, "ragtap: the trace file %s could not be written in full\n", cl.traceFile.c_str());
        status = 1;
    }
    if (logFile && !logFile->ok()) {
        std::fprintf(stderr, "ragtap: the log file %s could not be written in full\n", cl.logFile.c_str());
        status = 1;
    }
    if (!runtime.store().allSaved() || !runtime.analytics().allSaved()) status = 1;
    return status;
}

} // namespace app
