// Sound through the command line: the sound log, the menu's switch kept with the level, and
// a window that is heard where a headless run is not (SDL's file-writing driver stands in
// for the sound card).

#include "app/RunRagtap.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The menu's sound switch, in the top right corner (reference pixels, origin bottom left).
constexpr const char* kTapTheSwitch = "5 down 906 1853\n7 up\n";
// A tire throw that knocks the character over.
constexpr const char* kThrowTheTire = "0 down 540 400\n1 move 540 437.5\n20 up\n";

// Drives the real program as a child run and judges it by what it leaves behind: exit status,
// stderr, the sound log, prefs.json and the file SDL's disk driver writes. Each test gets its own
// folder, and play() points the data folder and the sound log into it. The data folder outlives a
// single play(), so a later run in the same test starts from the prefs the earlier one saved.
class SoundScenario : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::path(testing::TempDir()) / ("ragtap_sound_" + test);
        // Clears what a crashed earlier run may have left, since old prefs would change the
        // starting state.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path script(const char* name, const char* text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed to a run.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // A run with its own data folder and a sound log; `args` come after those.
    RagtapRun play(std::vector<std::string> args, bool headless = true,
                   const std::vector<std::pair<std::string, std::string>>& env = {}) {
        // Put in front of a by-value copy, so the caller's list stays unchanged and can be played
        // again.
        args.insert(args.begin(),
                    {"--data-dir", (dir / "data").string(), "--sound-log", (dir / "sounds.txt").string()});
        if (headless) {
            args.insert(args.begin(), "--headless");
            return runRagtap(args, dir, env);
        }
        const fs::path suppressions =
            fs::path(RAGTAP_TEST_DATA).parent_path() / "render" / "lsan-system-libraries.supp";
        // Copied because the caller's list is const; a windowed run needs two more variables on
        // top of it.
        auto all = env;
        all.push_back({"SDL_VIDEODRIVER", "x11"});
        all.push_back({"LSAN_OPTIONS", "suppressions=" + suppressions.string()});
        // The window needs an X server, so xvfb-run supplies a virtual one; -a picks a free
        // display number, which lets runs happen side by side.
        return runRagtapUnder({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"}, args, dir, all);
    }
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        std::istringstream in(readFile(dir / "sounds.txt"));
        // An empty log gives no lines, so a silent run comes back as an empty vector.
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // Exceptions are off: a malformed file becomes a discarded value, which equals no expected
    // object and fails the comparison instead of throwing.
    nlohmann::json prefs() { return nlohmann::json::parse(readFile(dir / "data" / "prefs.json"), nullptr, false); }

    fs::path dir;
};

TEST_F(SoundScenario, TheSoundLogListsEverySoundStartedAsStepAndClip) {
    const std::string throwIt = script("throw.txt", kThrowTheTire).string();
    const RagtapRun run = play({"--scene", "tire", "--frames", "120", "--input", throwIt});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = sounds();
    // Fatal on failure, because front() below must not be called on an empty vector.
    ASSERT_GE(lines.size(), 3u);
    // regex_match must cover the whole line, so trailing text after the clip name fails too.
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]+ [A-Za-z]+"))) << line;
    EXPECT_EQ(lines.front(), "18 Throw");
}

TEST_F(SoundScenario, ASoundLogThatCannotBeWrittenEndsWithStatusOneAndDeletesNothing) {
    // Nowhere to put it: found before the run.
    RagtapRun run = runRagtap({"--headless", "--frames", "5", "--data-dir", (dir / "data").string(), "--sound-log",
                               (dir / "missing" / "sounds.txt").string()},
                              dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the sound log"), std::string::npos) << run.err;
    // The missing parent folder must not be created on the way to the error.
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A folder in the way: the rename fails at the end; the folder and what is in it stay.
    fs::create_directories(dir / "taken");
    std::ofstream(dir / "taken" / "keep.txt") << "mine";
    run = runRagtap({"--headless", "--frames", "5", "--data-dir", (dir / "data").string(), "--sound-log",
                     (dir / "taken").string()},
                    dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the sound log"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir / "taken" / "keep.txt"), "mine");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the exact comparison.
    std::sort(left.begin(), left.end());
    // The exact list also catches a half-written temporary log left beside the folder.
    EXPECT_EQ(left, (std::vector<std::string>{"data", "stderr.txt", "stdout.txt", "taken"}));
}

TEST_F(SoundScenario, TheMenusSwitchTurnsSoundOffForGoodBesideTheLevelAndOnAgain) {
    const std::string tap = script("tap.txt", kTapTheSwitch).string();
    const std::string label = "SoundLabel.Text";
    auto labelAtTheEnd = [this] {
        std::istringstream in(readFile(dir / "trace.jsonl"));
        std::string last;
        // Keeps overwriting until the file ends, so what gets parsed is the final traced state.
        for (std::string l; std::getline(in, l);) last = l;
        return nlohmann::json::parse(last)["objects"]["SoundLabel"]["Text"]["text"].get<std::string>();
    };
    const std::vector<std::string> traced{"--trace", (dir / "trace.jsonl").string(), "--watch", label};

    auto args = std::vector<std::string>{"--frames", "20", "--input", tap};
    args.insert(args.end(), traced.begin(), traced.end());
    RagtapRun run = play(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Compares the whole object: no level has been cleared yet, so Sound is the sole key.
    EXPECT_EQ(prefs(), (nlohmann::json{{"Sound", 0}}));
    EXPECT_EQ(labelAtTheEnd(), "SOUND: OFF");
    EXPECT_TRUE(sounds().empty()) << "the click that turns sound off is not heard";

    // A stage played with sound off is silent, and its clear keeps the switch where it was.
    run = play({"--scene", "tire", "--frames", "120", "--input", script("throw.txt", kThrowTheTire).string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(sounds().empty());
    // Clearing the stage adds SLevel without dropping or resetting Sound.
    EXPECT_EQ(prefs(), (nlohmann::json{{"SLevel", 2}, {"Sound", 0}}));

    // The same tap again: the saved 0 is loaded from the data folder, so this click flips it to 1.
    run = play(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(prefs(), (nlohmann::json{{"SLevel", 2}, {"Sound", 1}}));
    EXPECT_EQ(labelAtTheEnd(), "SOUND: ON");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"6 Click"})) << "the click that turns it on is";
}

TEST_F(SoundScenario, AWindowIsHeardAndAHeadlessRunOrAPlayerWhoTurnedSoundOffOpensNoDevice) {
    const fs::path card = dir / "card.raw";
    const std::vector<std::pair<std::string, std::string>> soundCard{{"SDL_AUDIODRIVER", "disk"},
                                                                     {"SDL_DISKAUDIOFILE", card.string()}};
    const std::vector<std::string> args{"--scene", "tire", "--frames", "150", "--input",
                                        script("throw.txt", kThrowTheTire).string()};

    // The disk driver is offered here too, so a missing file shows that no device was opened, not
    // that none was available.
    RagtapRun run = play(args, true, soundCard);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(card)) << "headless: no device";
    EXPECT_FALSE(sounds().empty()) << "yet the sounds are logged";

    run = play(args, false, soundCard);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(fs::exists(card)) << run.err;
    const std::string written = readFile(card);
    std::size_t loud = 0;
    for (std::size_t i = 0; i + 1 < written.size(); i += 2) {
        // Joins two bytes, low one first: 0xD0 0x07 gives 0x07D0, which is 2000 and counts as
        // loud. The unsigned casts matter, because a negative char such as 0xD0 would sign-extend
        // and overwrite the high byte.
        const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(written[i]) |
                                                      static_cast<unsigned char>(written[i + 1]) << 8);
        loud += std::abs(sample) > 1000;
    }
    EXPECT_GT(loud, 1000u) << "the throw, the hit and the clear went out through the device";

    // The file from the previous run must go, or the last check would find it and say nothing
    // about this run.
    fs::remove(card);
    // Written straight into the data folder, so the program meets the choice at startup with no
    // tap involved.
    std::ofstream(dir / "data" / "prefs.json") << R"({"Sound": 0})";
    run = play(args, false, soundCard);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(card)) << "sound off: no device";
}

} // namespace
