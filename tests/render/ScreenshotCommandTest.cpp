/*
 * Runs the built game as a separate process through the shell and judges it from outside: by its
 * exit status, its stderr and the PNG it leaves. The text put before the command decides what the
 * game can find, such as a display or a GL driver. Each test has its own scratch folder for the
 * game's data and the captured stderr, so tests do not see one another's files.
 */
#include "render/PngImage.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string errors;
};

class ScreenshotCommand : public ::testing::Test {
protected:
    // Runs the game with `env` before it and the arguments after it; collects stderr. Its
    // data folder is the test's own.
    RunResult runGame(const std::string& env, const std::string& args) {
        const fs::path errFile = scratch / "stderr.txt";
        // The prefix may be an env call or a wrapper such as xvfb-run, since the shell simply runs
        // it with the game as its arguments. Single quotes keep paths with spaces whole.
        const std::string command = env + " " + RAGTAP_BINARY + " --data-dir '" + (scratch / "data").string() +
                                    "' --scene menu " + args + " > /dev/null 2> '" + errFile.string() + "'";
        const int raw = std::system(command.c_str());
        RunResult r;
        // std::system returns a wait status, not the exit code. A run that did not exit normally
        // gives -1, which matches neither the 0 nor the 1 that the tests expect.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errFile);
        std::stringstream text;
        text << in.rdbuf();
        r.errors = text.str();
        return r;
    }

    fs::path shotPath(const char* name) const { return scratch / name; }

    testing_support::ScratchDir scratch;
};

// No display: SDL finds no X server, and neither does anything else.
const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11";
// No GL at all: EGL finds no driver either.
const std::string kNoGl = kNoDisplay + " __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent";

TEST_F(ScreenshotCommand, AHeadlessRunWritesThePngOfItsLastFrameAtTheAskedSize) {
    const fs::path shot = shotPath("headless.png");
    const RunResult r = runGame("", "--headless --frames 3 --size 90x160 --screenshot '" + shot.string() + "'");
    EXPECT_EQ(r.status, 0) << r.errors;
    const auto img = testing_support::PngImage::read(shot.string());
    EXPECT_EQ(img.width, 90);
    EXPECT_EQ(img.height, 160);
}

TEST_F(ScreenshotCommand, AnUnwritablePathIsReportedWithStatusOne) {
    // The missing folder makes the write fail even for a user with full rights.
    const RunResult r = runGame("", "--headless --frames 1 --screenshot /nonexistent-dir/shot.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("cannot write the screenshot /nonexistent-dir/shot.png"), std::string::npos) << r.errors;
}

TEST_F(ScreenshotCommand, WithoutADisplayAWindowedRunFallsBackToHeadlessAndStillShoots) {
    const fs::path shot = shotPath("fallback.png");
    const RunResult r = runGame(kNoDisplay, "--frames 2 --screenshot '" + shot.string() + "'");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find("running headless"), std::string::npos) << r.errors;
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(ScreenshotCommand, WithNoDisplayAndNoDriverChosenTheGameSaysSoAndRunsHeadless) {
    // Left to itself SDL would pick its offscreen driver: an unseen window that never closes.
    const RunResult r = runGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 2");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.errors.find("no display could be opened; running headless"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("make web plays the game in a browser"), std::string::npos) << r.errors;
}

TEST_F(ScreenshotCommand, WithoutAnyGlAScreenshotFailsWithOneMessageAndARunStillRuns) {
    const fs::path shot = shotPath("nogl.png");
    RunResult r = runGame(kNoGl, "--frames 2 --screenshot '" + shot.string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("cannot take the screenshot"), std::string::npos) << r.errors;
    EXPECT_FALSE(fs::exists(shot));

    // The same surroundings without a screenshot must end with 0: a lack of GL is an error only
    // when a picture is asked for.
    r = runGame(kNoGl, "--frames 2");
    EXPECT_EQ(r.status, 0) << r.errors;
}

TEST_F(ScreenshotCommand, UnderXvfbTheGameOpensAWindowAndShootsIt) {
    const fs::path shot = shotPath("window.png");
    // Sanitizer builds: the windowing system's bus library leaks outside our code.
    const fs::path suppressions = fs::path(__FILE__).parent_path() / "lsan-system-libraries.supp";
    // The option -a lets xvfb-run pick a free server number, so a display already in use does not
    // stop it. The inner env applies to the game alone, after xvfb-run has set DISPLAY.
    const RunResult r = runGame("xvfb-run -a -s '-screen 0 1280x1024x24' env SDL_VIDEODRIVER=x11 LSAN_OPTIONS=suppressions=" +
                                    suppressions.string(),
                                "--frames 5 --screenshot '" + shot.string() + "'");
    EXPECT_EQ(r.status, 0) << r.errors;
    // Without this check a fallback to headless could pass unnoticed, as it also ends with 0 and
    // writes a picture.
    EXPECT_EQ(r.errors.find("running headless"), std::string::npos) << r.errors;
    // The window is the reference screen at 90 % of the 1024-pixel-high desktop.
    const auto img = testing_support::PngImage::read(shot.string());
    // 90 % of 1024 is 921.6, cut to 921; the 1080 x 1920 shape then gives a width of 921 * 1080 /
    // 1920 = 518.06, cut to 518.
    EXPECT_EQ(img.height, 921);
    EXPECT_EQ(img.width, 518);
}

} // namespace
