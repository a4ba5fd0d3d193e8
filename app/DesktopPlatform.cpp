/*
 * The desktop's answers to the platform questions, and the loop that plays a windowed session. The
 * loop blocks until the session is done or its window closes, then returns the status from finish.
 */
#include "app/Platform.h"

#include "app/Session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace app {

std::filesystem::path defaultDataDir() {
    // A variable set to the empty string counts as unset. With neither one usable, the folder is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "ragtap";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ragtap";
    return std::filesystem::path(".ragtap");
}

engine::WrittenHook persistedFileHook() { return {}; }

engine::Audio::DeviceUse windowSound() { return engine::Audio::DeviceUse::Now; }

bool goOnWithoutWindow(const std::string& why) {
    std::fprintf(stderr, "ragtap: %s; running headless (make web plays the game in a browser)\n", why.c_str());
    return true;
}

// Until the window is closed, or for --frames frames when given.
int playWindowed(std::unique_ptr<Session> session) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!session->framesDone()) {
        const auto start = Clock::now();
        // Timed from start to start, so the sleep below counts as game time too.
        if (!session->windowFrame(std::chrono::duration<float>(start - last).count())) break;
        last = start;
        // Where the swap does not wait for the display, hold the target frame rate ourselves.
        const int rate = std::max(1, session->runtime().time().targetFrameRate);
        // The wait runs from the frame's start: at a rate of 60, a frame that took 10 ms sleeps
        // about 6.7 ms more, and one that overran does not sleep. The floor of 1 on the rate keeps
        // the division valid.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(1.0 / rate)));
    }
    return session->finish();
}

} // namespace app
