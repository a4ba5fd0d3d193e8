#include "app/Session.h"

#include "app/Outputs.h"
#include "app/Platform.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
// A stall (a dragged window, a debugger, a hidden browser tab) must not turn into a burst
// of catch-up steps.
constexpr float kLongestFrame = 0.1f;

// Says `error` and gives the status back.
int refuse(const std::string& error, int status) {
    std::fprintf(stderr, "ragtap: %s\n", error.c_str());
    return status;
}

} // namespace

std::unique_ptr<Session> Session::start(const std::vector<std::string>& args, int& status) {
    std::string error;
    auto parsed = CommandLine::parse(args, error);
    if (!parsed) {
        std::fprintf(stderr, "ragtap: %s\n%s", error.c_str(), CommandLine::usage());
        status = 2;
        return nullptr;
    }
    status = 0;
    if (parsed->help) {
        std::printf("%s", CommandLine::usage());
        return nullptr;
    }
    if (parsed->listScenes) {
        for (const auto& name : engine::Assets::sceneNames()) std::printf("%s\n", name.c_str());
        return nullptr;
    }

    // Says why the run cannot go ahead, and ends it with `code`.
    auto refused = [&status](const std::string& why, int code) {
        status = refuse(why, code);
        return std::unique_ptr<Session>();
    };
    std::unique_ptr<Session> s(new Session());
    s->command_ = std::move(*parsed);
    const CommandLine& cl = s->command_;
    if (cl.quiet) engine::Log::instance().setMinimumLevel(engine::LogLevel::Info);
    if (!cl.logFile.empty()) s->logFile_ = std::make_unique<LogFile>();

    engine::Runtime::Options options;
    options.dataDir = cl.dataDir.empty() ? defaultDataDir() : std::filesystem::path(cl.dataDir);
    options.seed = cl.seed;
    options.onWritten = persistedFileHook();
    error = checkOutputs(cl.outputs(), {options.dataDir / "prefs.json", options.dataDir / "analytics.jsonl",
                                        cl.inputFile});
    if (!error.empty()) return refused(error, 2);
    if (!cl.inputFile.empty()) {
        s->script_ = engine::InputScript::load(cl.inputFile, error);
        if (!s->script_) return refused(error, 2);
    }
    s->runtime_ = std::make_unique<engine::Runtime>(options);
    engine::Runtime& runtime = *s->runtime_;
    error = runtime.loadSceneNow(cl.scene);
    if (!error.empty()) return refused(error, 2);
    if (!s->display_.open(cl, error)) return refused(error, 1);

    if (s->logFile_ && !s->logFile_->open(cl.logFile))
        return refused("cannot write the log file " + cl.logFile, 1);
    Session* self = s.get();
    if (!cl.traceFile.empty()) {
        s->trace_ = std::make_unique<Trace>(cl.traceFile, cl.watch, error);
        if (!error.empty()) return refused(error, 1);
        runtime.addStepListener([self](long long step) { self->trace_->write(*self->runtime_, step); });
    }
    if (!cl.recordFile.empty()) {
        s->recording_ = std::make_unique<InputRecording>();
        if (!s->recording_->open(cl.recordFile, error)) return refused(error, 1);
        // Input is fed before the frame runs, so the frame count is the number of the frame fed.
        runtime.input().setListener([self](const engine::InputEvent& event) {
            self->recording_->add(self->runtime_->time().frameCount, event);
        });
    }
    if (!cl.soundLogFile.empty()) {
        s->soundLog_ = std::make_unique<SoundLog>();
        if (!s->soundLog_->open(cl.soundLogFile, error)) return refused(error, 1);
        runtime.audio().setStartListener([self](const std::string& clip, const engine::VoiceSettings&) {
            self->soundLog_->add(self->runtime_->time().stepCount, clip);
        });
    }
    // Only a window is heard: headless runs open no sound device.
    if (s->windowed()) runtime.audio().setDeviceUse(windowSound());
    return s;
}

void Session::headlessFrame() {
    engine::Runtime& runtime = *runtime_;
    runtime.input().beginFrame();
    if (script_) script_->apply(frame_, runtime.input());
    runtime.frame(kHeadlessFrame);
    ++frame_;
}

bool Session::windowFrame(float realDt) {
    engine::Runtime& runtime = *runtime_;
    runtime.input().beginFrame();
    if (!display_.window()->pollEvents(runtime.input())) return false;
    if (script_) script_->apply(frame_, runtime.input());
    // A recorded session keeps to the headless frame, so that its replay runs the same steps.
    const bool steady = frame_ == 0 || !command_.recordFile.empty();
    runtime.frame(steady ? kHeadlessFrame : std::min(realDt, kLongestFrame));
    ++frame_;
    // A stage reloaded at the end of this frame would show its HUD without labels for one
    // frame: the window keeps the last picture until the new scene has run its first frame.
    if (engine::Scene* scene = runtime.scene(); scene && !scene->hasRunAFrame()) return true;
    draw();
    display_.renderer()->present(display_.outputWidth(), display_.outputHeight());
    display_.window()->swap();
    return true;
}

void Session::draw() {
    if (engine::Scene* scene = runtime_->scene())
        display_.renderer()->render(*scene, display_.outputWidth(), display_.outputHeight(), display_.pixelsPerPoint());
}

int Session::finish() {
    const CommandLine& cl = command_;
    engine::Runtime& runtime = *runtime_;
    // Headless runs draw only the frame a screenshot shows.
    if (!windowed() && display_.renderer()) draw();
    if (trace_)
        for (const std::string& message : trace_->unmatched()) std::fprintf(stderr, "ragtap: %s\n", message.c_str());

    // Every output is told of, not only the first that failed; the store and the analytics
    // file reported their own failure when it happened. The session comes first: a failed
    // screenshot must not cost the player the recording.
    std::string error;
    int status = 0;
    if (recording_ && !recording_->save(" --scene " + cl.scene + " --seed " + std::to_string(cl.seed) + " --frames " +
                                            std::to_string(runtime.time().frameCount),
                                        error))
        status = refuse(error, 1);
    if (soundLog_ && !soundLog_->save(error)) status = refuse(error, 1);
    if (!cl.screenshotFile.empty() && !display_.renderer()->writeScreenshot(cl.screenshotFile, error))
        status = refuse(error, 1);
    if (trace_ && !trace_->ok())
        status = refuse("the trace file " + cl.traceFile + " could not be written in full", 1);
    if (logFile_ && !logFile_->ok()) status = refuse("the log file " + cl.logFile + " could not be written in full", 1);
    if (!runtime.store().allSaved() || !runtime.analytics().allSaved()) status = 1;
    return status;
}

} // namespace app
