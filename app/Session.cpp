#include "app/Session.h"

#include "app/Platform.h"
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

    std::unique_ptr<Session> s(new Session());
    s->command_ = std::move(*parsed);
    const CommandLine& cl = s->command_;

    // The script is checked whole before anything runs.
    if (!cl.inputFile.empty()) {
        s->script_ = engine::InputScript::load(cl.inputFile, error);
        if (!s->script_) {
            std::fprintf(stderr, "ragtap: %s\n", error.c_str());
            status = 2;
            return nullptr;
        }
    }

    if (!cl.logFile.empty()) {
        s->logFile_ = std::make_unique<LogFile>(cl.logFile);
        if (!s->logFile_->ok()) {
            std::fprintf(stderr, "ragtap: cannot write the log file %s\n", cl.logFile.c_str());
            status = 1;
            return nullptr;
        }
    }

    engine::Runtime::Options options;
    options.dataDir = cl.dataDir.empty() ? defaultDataDir() : std::filesystem::path(cl.dataDir);
    options.seed = cl.seed;
    options.onWritten = persistedFileHook();
    s->runtime_ = std::make_unique<engine::Runtime>(options);

    if (!cl.traceFile.empty()) {
        s->trace_ = std::make_unique<Trace>(cl.traceFile, cl.watch, error);
        if (!error.empty()) {
            std::fprintf(stderr, "ragtap: %s\n", error.c_str());
            status = 1;
            return nullptr;
        }
        Session* self = s.get();
        s->runtime_->addStepListener([self](long long step) { self->trace_->write(*self->runtime_, step); });
    }

    error = s->runtime_->loadSceneNow(cl.scene);
    if (!error.empty()) {
        std::fprintf(stderr, "ragtap: %s\n", error.c_str());
        status = 2;
        return nullptr;
    }

    if (!s->display_.open(cl, error)) {
        std::fprintf(stderr, "ragtap: %s\n", error.c_str());
        status = 1;
        return nullptr;
    }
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
    runtime.frame(frame_ == 0 ? kHeadlessFrame : std::min(realDt, kLongestFrame));
    draw();
    display_.renderer()->present(display_.outputWidth(), display_.outputHeight());
    display_.window()->swap();
    ++frame_;
    return true;
}

void Session::draw() {
    if (engine::Scene* scene = runtime_->scene())
        display_.renderer()->render(*scene, display_.outputWidth(), display_.outputHeight());
}

int Session::finish() {
    std::string error;
    if (!command_.screenshotFile.empty()) {
        // Headless runs draw only the frame a screenshot shows.
        if (!windowed()) draw();
        if (!display_.renderer()->writeScreenshot(command_.screenshotFile, error)) {
            std::fprintf(stderr, "ragtap: %s\n", error.c_str());
            return 1;
        }
    }
    if (trace_ && !trace_->ok()) {
        std::fprintf(stderr, "ragtap: the trace file %s could not be written in full\n", command_.traceFile.c_str());
        return 1;
    }
    return 0;
}

} // namespace app
