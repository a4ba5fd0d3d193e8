#pragma once

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/InputRecording.h"
#include "app/LogFile.h"
#include "app/SoundLog.h"
#include "app/Trace.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One run of the game, from a command line: the runtime, where frames go, and the outputs
// asked for. It lives on the heap, because in the browser it outlives the call that made
// it: the browser calls it once per display frame.
class Session {
public:
    // A session ready to play, or null with the exit status: 0 when the command line asked
    // only for help or the scene list (printed here), 2 for a bad command line, output path,
    // input script or start-up scene (nothing written), 1 when an output cannot be opened.
    // Everything is checked, and the scene loaded, before any output is opened: a refused
    // run leaves every file as it was.
    static std::unique_ptr<Session> start(const std::vector<std::string>& args, int& status);

    bool windowed() const { return display_.windowed(); }
    // Whether every frame asked for (--frames) has run; never when a window runs unlimited.
    bool framesDone() const { return (!windowed() || command_.framesGiven) && frame_ >= command_.frames; }

    // One frame without a window: 1/60 s of game time, the input script applied.
    void headlessFrame();
    // One frame in the window: its events, `realDt` seconds of game time (a stall is cut
    // short; a recorded session keeps to the headless 1/60 s), drawn and shown. False once
    // the window was closed.
    bool windowFrame(float realDt);

    // After the last frame: the recording, the sound log and the screenshot are written, the other outputs
    // checked, each failure told of. Returns the exit status: 0 done, 1 an output failed.
    int finish();

    engine::Runtime& runtime() { return *runtime_; }
    long long framesRun() const { return frame_; }

private:
    Session() = default;
    void draw();

    CommandLine command_;
    std::optional<engine::InputScript> script_;
    std::unique_ptr<LogFile> logFile_;
    // Before the runtime, so that it outlives every sound the runtime could start.
    std::unique_ptr<SoundLog> soundLog_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<InputRecording> recording_;
    Display display_;
    long long frame_ = 0;
};

} // namespace app
