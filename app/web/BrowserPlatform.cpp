#include "app/Platform.h"

#include "app/Session.h"
#include "app/web/BrowserSession.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>

namespace app {

namespace {

// The page's side of these is web/storage.js and web/index.html. The command-line build
// for node has no page: there the game keeps no data of its own and prints its problems.

EM_JS(int, pageKeepsData, (), { return Module.ragtapKeepFile ? 1 : 0; });

EM_JS(void, pageKeepFile, (const char* path), { Module.ragtapKeepFile(UTF8ToString(path)); });

EM_JS(int, pageShowProblem, (const char* text), {
    if (!Module.ragtapShowProblem) return 0;
    Module.ragtapShowProblem(UTF8ToString(text));
    return 1;
});

// This emscripten starts its programs with a umask of 0777, under which every file the game
// makes has no permissions at all (and the page could not read the store back to keep it).
// Processes on the desktop start with 022.
const bool usualUmask = [] {
    ::umask(022);
    return true;
}();

using Clock = std::chrono::steady_clock;

struct BrowserLoop {
    std::unique_ptr<Session> session;
    Clock::time_point last = Clock::now();
};

BrowserLoop* liveLoop = nullptr;

void browserFrame(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - loop->last).count();
    loop->last = now;
    if (!loop->session->windowFrame(dt) || loop->session->framesDone()) {
        emscripten_cancel_main_loop();
        loop->session->finish();
    }
}

} // namespace

Session* browserSession() { return liveLoop ? liveLoop->session.get() : nullptr; }

// The page loads what it kept here before the game starts (web/storage.js).
std::filesystem::path defaultDataDir() { return pageKeepsData() ? std::filesystem::path("/data") : std::filesystem::path(); }

engine::WrittenHook persistedFileHook() {
    if (!pageKeepsData()) return {};
    return [](const std::filesystem::path& file) { pageKeepFile(file.c_str()); };
}

engine::Audio::DeviceUse windowSound() { return engine::Audio::DeviceUse::AtFirstTouch; }

bool goOnWithoutWindow(const std::string& why) {
    if (pageShowProblem(("The game cannot be shown in this browser: " + why).c_str())) return false;
    std::fprintf(stderr, "ragtap: %s; running headless\n", why.c_str());
    return true;
}

int playWindowed(std::unique_ptr<Session> session) {
    // The browser owns the loop from here; the session lives as long as the page.
    auto* loop = new BrowserLoop{std::move(session)};
    liveLoop = loop;
    // 0 frames a second: at the display's own rate. The call returns, and so does main.
    emscripten_set_main_loop_arg(browserFrame, loop, 0, 0);
    return 0;
}

} // namespace app
