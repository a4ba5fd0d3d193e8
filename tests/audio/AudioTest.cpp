// The runtime's sound: the player's choice, what starts, bad clips, and the real device
// (SDL's own file-writing driver stands in for a sound card, so the mix can be read back).

#include "engine/audio/Audio.h"
#include "engine/audio/SoundClips.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "scene/TestAssets.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Audio;
using engine::Runtime;

// Runs the engine's Runtime inside the test process and watches its Audio from three sides: the
// ids play() returns, the clip names a start listener collects in heard, and the bytes SDL's disk
// driver writes. Clips and environment variables are process-wide, so they are reset around each
// test. A test that wants a device must set the SDL variables before the device opens, and one
// that expects sounds without a device must call listen() first.
class AudioTest : public TestAssets {
protected:
    void SetUp() override {
        TestAssets::SetUp();
        engine::SoundClips::clear();
        // The process id and test name keep test processes running at the same time out of each
        // other's folders.
        dir = fs::path(testing::TempDir()) / ("ragtap_audio_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The environment outlasts the fixture; left set, it would send a later test's device to
        // this test's file.
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        fs::remove_all(dir);
        engine::SoundClips::clear();
        TestAssets::TearDown();
    }

    // What the runtime starts, by clip name.
    void listen(Runtime& rt) {
        heard.clear();
        // The callback holds this fixture, so the Runtime must not outlive it; the tests keep
        // theirs as locals.
        rt.audio().setStartListener(
            [this](const std::string& clip, const engine::VoiceSettings&) { heard.push_back(clip); });
    }
    // SDL's disk driver: a real device that writes what it plays into `file`.
    void soundCardInto(const fs::path& file) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    Runtime::Options inDir() {
        Runtime::Options o;
        o.dataDir = dir;
        return o;
    }
    nlohmann::json prefs() {
        std::ifstream in(dir / "prefs.json");
        return nlohmann::json::parse(in, nullptr, false);
    }

    fs::path dir;
    std::vector<std::string> heard;
};

TEST_F(AudioTest, TheSoundChoiceIsStoredBesideTheLevelAndReadBackByTheNextRun) {
    {
        Runtime rt(inDir());
        EXPECT_TRUE(rt.audio().soundOn()) << "on until the player says otherwise";
        rt.store().setInt("SLevel", 4);
        rt.audio().setSoundOn(false);
        // Read while the Runtime is still alive, so the choice must reach the disk at once and not
        // at shutdown.
        EXPECT_EQ(prefs(), (nlohmann::json{{"SLevel", 4}, {"Sound", 0}}));
    }
    Runtime rt(inDir());
    EXPECT_FALSE(rt.audio().soundOn());
    // Without a listener play() would return 0 anyway; with one, the 0 below can be blamed on the
    // switch.
    listen(rt);
    EXPECT_EQ(rt.audio().play("Beep", {}), 0u) << "nothing starts with sound off";
    EXPECT_TRUE(heard.empty());
    rt.audio().setSoundOn(true);
    EXPECT_EQ(prefs(), (nlohmann::json{{"SLevel", 4}, {"Sound", 1}}));
    EXPECT_NE(rt.audio().play("Beep", {}), 0u);
    EXPECT_EQ(heard, (std::vector<std::string>{"Beep"}));
}

TEST_F(AudioTest, TheSameClipAskedForAgainWithinAFewFramesStartsOnce) {
    Runtime rt;
    EXPECT_EQ(rt.audio().play("Beep", {}), 0u) << "nobody hears of it: not even made";
    listen(rt);
    rt.frame(1.0f / 60.0f);
    EXPECT_NE(rt.audio().play("Beep", {}), 0u);
    EXPECT_EQ(rt.audio().play("Beep", {}), 0u);
    EXPECT_NE(rt.audio().play("Boop", {}), 0u) << "another clip is another sound";
    // Refused asks don't extend the window: Beep is asked for in every frame here, yet it starts
    // again exactly kMergeFrames frames after its first start.
    for (long long f = 1; f < Audio::kMergeFrames; ++f) {
        rt.frame(1.0f / 60.0f);
        EXPECT_EQ(rt.audio().play("Beep", {}), 0u) << f;
    }
    rt.frame(1.0f / 60.0f);
    EXPECT_NE(rt.audio().play("Beep", {}), 0u);
    EXPECT_EQ(heard, (std::vector<std::string>{"Beep", "Boop", "Beep"}));
}

TEST_F(AudioTest, AMissingOrBrokenClipIsSilentWithOneWarningEach) {
    engine::LogCapture log;
    Runtime rt;
    listen(rt);
    // Nine asks in three frames, three per name, so a warning per ask would give nine entries
    // instead of three.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rt.audio().play("Nowhere", {}), 0u);
        EXPECT_EQ(rt.audio().play("Broken", {}), 0u);
        // A name that climbs out of the sounds folder is refused as a name, even though it could
        // lead to another asset.
        EXPECT_EQ(rt.audio().play("../scenes/plain", {}), 0u);
        rt.frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(heard.empty());
    std::vector<std::string> warnings;
    for (const auto& e : log.entries())
        if (e.level == engine::LogLevel::Warning) warnings.push_back(e.text);
    // Fatal on failure because the entries are indexed next; they stand in the order the names
    // were first asked for.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("sound 'Nowhere' is silent: no sound named 'Nowhere'"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("Broken.json: layer 1: a tonal wave needs a 'pitch'"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("refused sound name"), std::string::npos) << warnings[2];
    EXPECT_NE(rt.audio().play("Beep", {}), 0u) << "good clips play on";
}

// Reads a device file of 16-bit stereo frames.
std::vector<std::int16_t> samplesIn(const fs::path& file) {
    // Binary mode and the host's byte order; a lone byte at the end fails the read and is dropped.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> s;
    std::int16_t v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s.push_back(v);
    return s;
}

void waitFor(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

TEST_F(AudioTest, TheDevicePlaysTheMixAndIsOpenOnlyWhileSoundIsOn) {
    const fs::path card = dir / "card.raw";
    soundCardInto(card);
    Runtime rt(inDir());
    // Sound goes off before the device is asked for, so that DeviceUse::Now has nothing to open.
    rt.audio().setSoundOn(false);
    rt.audio().setDeviceUse(Audio::DeviceUse::Now);
    EXPECT_FALSE(rt.audio().deviceOpen());
    EXPECT_FALSE(fs::exists(card)) << "sound off: no device was opened";

    // The earlier request for a device still stands, so switching sound on opens it straight away.
    rt.audio().setSoundOn(true);
    ASSERT_TRUE(rt.audio().deviceOpen());
    EXPECT_NE(rt.audio().play("Beep", {}), 0u);
    // The device plays in real time, so the test waits well beyond the 0.05 s beep.
    waitFor(std::chrono::milliseconds(300));
    // Closes the device before its file is read back.
    rt.audio().setSoundOn(false);
    EXPECT_FALSE(rt.audio().deviceOpen());

    // The beep is a square wave at half scale: the device wrote it, on both sides.
    const auto s = samplesIn(card);
    ASSERT_GT(s.size(), 4000u);
    int loudLeft = 0, loudRight = 0;
    // Samples are interleaved, left at even indexes and right at odd ones.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        // Half of 32767 is about 16383, inside the 16000 to 16500 band; abs() takes in both halves
        // of the square wave.
        loudLeft += std::abs(s[i]) > 16000 && std::abs(s[i]) < 16500;
        loudRight += std::abs(s[i + 1]) > 16000 && std::abs(s[i + 1]) < 16500;
    }
    // 0.05 s at the device's rate, give or take the first and last samples of the wave.
    EXPECT_GT(loudLeft, 2000);
    // Equal counts mean default voice settings put the beep equally on both sides.
    EXPECT_EQ(loudLeft, loudRight);
}

TEST_F(AudioTest, NoDeviceOrADeviceThatGoesAwayIsReportedOnceAndTheGamePlaysOn) {
    struct Case {
        const char* name;
        const char* driver;
        const char* file;
        const char* warning;
    } cases[] = {
        {"no such driver", "none-such", "", "no sound device ("},
        // Writes that fail take the device away, as an unplugged one would.
        {"a device that goes away", "disk", "/dev/full", "the sound device went away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the Runtime is made, so its device picks up this case's driver.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("SDL_DISKAUDIOFILE", c.file, 1);
        engine::LogCapture log;
        Runtime rt;
        listen(rt);
        rt.audio().setDeviceUse(Audio::DeviceUse::Now);
        // Frames until the device is gone (at once, or at its first failed write), and more.
        for (int f = 0; f < 30 || (rt.audio().deviceOpen() && f < 500); ++f) {
            // Runs at least 30 frames, and up to 500 while the device stays open, so a device that
            // never fails cannot hang the test.
            rt.frame(1.0f / 60.0f);
            // Spaced by the merge window; a Beep asked for sooner would return 0 for being a
            // repeat, whatever the device does.
            if (f % Audio::kMergeFrames == 0) {
                EXPECT_NE(rt.audio().play("Beep", {}), 0u) << "the game still starts its sounds";
            }
            // Real time has to pass for the device to attempt the write that fails.
            waitFor(std::chrono::milliseconds(10));
        }
        // Switching off and on would normally reopen a device; after a failure it must neither do
        // that nor warn again.
        rt.audio().setSoundOn(false);
        rt.audio().setSoundOn(true);
        EXPECT_FALSE(rt.audio().deviceOpen());
        int warnings = 0;
        for (const auto& e : log.entries()) warnings += e.level == engine::LogLevel::Warning;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(log.contains(c.warning));
    }
}

TEST_F(AudioTest, InTheBrowserTheDeviceWaitsForTheFirstTouch) {
    // Gives the machine a device that can open even without a sound card, so the first check shows
    // waiting and not failure.
    soundCardInto(dir / "card.raw");
    Runtime rt;
    rt.audio().setDeviceUse(Audio::DeviceUse::AtFirstTouch);
    // A frame without a touch must leave the device closed.
    rt.frame(1.0f / 60.0f);
    EXPECT_FALSE(rt.audio().deviceOpen());
    // The press is fed in between frames, and the next frame acts on it.
    rt.input().beginFrame();
    rt.input().pointerDown({540, 400});
    rt.frame(1.0f / 60.0f);
    EXPECT_TRUE(rt.audio().deviceOpen());
}

} // namespace
