// The ragtap executable played through its command line: exit statuses, messages, traces.

#include "app/RunRagtap.h"
#include "engine/core/Input.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::linesOf;
using testing_support::readFile;

// Made a std::string before the +, because two string literals cannot be joined that way.
const std::string kTestAssets = std::string(RAGTAP_TEST_DATA) + "/assets";

// Gives each test a scratch folder that holds its data folder, its own files and the captured
// output. GoogleTest builds a new fixture object for each test, so tests share nothing through it,
// but several runs within one test do share the data folder.
class Scenario : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }
    // A headless run with its own data folder, so that no run touches the player's files.
    RagtapRun play(std::vector<std::string> args, const std::vector<std::pair<std::string, std::string>>& env = {}) {
        // Put in front, so that the options a test passes come after these.
        args.insert(args.begin(), {"--headless", "--data-dir", (dir / "data").string()});
        return runRagtap(args, dir, env);
    }
    testing_support::ScratchDir scratch;
    // Must stay below scratch: members are initialised in the order of their declaration, and this
    // one reads scratch.path().
    fs::path dir = scratch.path();
};

TEST_F(Scenario, TheMenuRunsHeadlessAndExitsZero) {
    const RagtapRun run = play({"--scene", "menu", "--frames", "10"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(play({"--frames", "3"}).status, 0); // the menu is the default scene
}

TEST_F(Scenario, ASceneThatOpensWithATemplateRunsAndExitsCleanly) {
    // The template is loaded before any node exists; the sanitizer pass of this test once
    // caught its nodes being released at exit after the table of object handles.
    const RagtapRun run = play({"--scene", "planks", "--frames", "5"}, {{"RAGTAP_ASSETS", kTestAssets}});
    EXPECT_EQ(run.status, 0) << run.err;
    // Standard error must be empty too, so that a complaint printed during the run fails the test
    // even when the status is zero.
    EXPECT_EQ(run.err, "");
}

TEST_F(Scenario, ListsTheScenes) {
    // Called without play, so the listing has to work with neither --headless nor a data folder
    // named.
    RagtapRun run = runRagtap({"--list-scenes"}, dir);
    EXPECT_EQ(run.status, 0);
    const auto names = linesOf(run.out);
    // The game's own assets are checked for one name only, so that adding a stage does not break
    // the test. The test assets below are compared in full.
    EXPECT_NE(std::find(names.begin(), names.end(), "menu"), names.end()) << run.out;

    run = runRagtap({"--list-scenes"}, dir, {{"RAGTAP_ASSETS", kTestAssets}});
    // Expected in sorted order. The bad_* scenes appear as well: a scene is listed whether or not
    // its file can be loaded.
    EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{"bad_component", "bad_field", "bad_json", "bad_needs", "bad_type",
                                                        "half", "plain", "planks", "quick_clear", "second"}));
}

TEST_F(Scenario, TracesEveryPhysicsStepOfTheWatchedNodes) {
    const fs::path trace = dir / "trace.jsonl";
    const fs::path log = dir / "log.txt";
    // The list mixes the forms of a watch: a plain node, a node with a component, a trailing *
    // that counts nodes, a name given twice, and names that match nothing.
    const RagtapRun run = play({"--scene", "plain", "--frames", "60", "--trace", trace.string(), "--watch",
                                "Ball,Shadow,Nobody,Floor.MeshHolder,Nobody,Ball.NoSuchPart,Shadow*,Nobody*", "--log", log.string()},
                               {{"RAGTAP_ASSETS", kTestAssets}});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto traced = linesOf(readFile(trace));
    // 60 frames of 1/60 s make one second, and 50 lines for it mean a physics step of 0.02 s.
    ASSERT_EQ(traced.size(), 50u);
    for (std::size_t i = 0; i < traced.size(); ++i) {
        const auto j = nlohmann::json::parse(traced[i]);
        // Steps are numbered from 1 without gaps, while i starts at 0.
        EXPECT_EQ(j["step"], i + 1);
        const auto& objects = j["objects"];
        EXPECT_FALSE(objects.contains("Nobody"));
        // Fatal, because operator[] on a const json object has no defined result for an absent
        // key.
        ASSERT_TRUE(objects.contains("Shadow"));
        EXPECT_EQ(objects["Shadow"]["pos"], nlohmann::json::parse("[1.0, 0.0, 3.0]")) << "the first of that name";
        EXPECT_EQ(objects["Shadow*"], nlohmann::json::parse(R"({"count": 2})")) << "an inactive one counts too";
        EXPECT_EQ(objects["Nobody*"], nlohmann::json::parse(R"({"count": 0})"));
        EXPECT_FALSE(objects["Ball"].contains("count")) << "a plain watch keeps the contract's entry";
        EXPECT_EQ(objects["Ball"]["rot"], nlohmann::json::parse("[0.0, 0.0, 0.0, 1.0]"));
        EXPECT_EQ(objects["Ball"]["active"], true);
        EXPECT_EQ(objects["Floor"]["MeshHolder"]["mesh"], "plane");
    }
    // Compares the raw text, since the parsed object would not show spacing, key order or how
    // numbers are written. 44 is the length of the expected text, which ends before the ball's
    // third coordinate.
    EXPECT_EQ(traced[0].substr(0, 44), R"({"step":1,"objects":{"Ball":{"pos":[1.0,2.0,)") << traced[0];
    const auto logged = linesOf(readFile(log));
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged[0], "0 INFO scene 'plain' loaded");
    // Each watch that found nothing is named once, whatever the number of steps.
    EXPECT_EQ(run.errLines(), (std::vector<std::string>{
                                  "ragtap: --watch Ball.NoSuchPart: 'Ball' never had a NoSuchPart",
                                  "ragtap: --watch Nobody: no node of that name in any traced step",
                                  "ragtap: --watch Nobody*: no node of that name in any traced step"}));
}

TEST_F(Scenario, QuietLeavesOutTheTraceLinesAndKeepsEveryOtherLine) {
    // The boat logs "FE" on every step it floats: the loudest trace of the stages.
    std::ofstream(dir / "input.txt") << "0 down 540 400\n1 move 540 550\n";
    // Both runs write to the same log path, so the lines are read and returned before the next run
    // replaces the file.
    auto logOf = [&](bool quiet) {
        std::vector<std::string> args{"--scene", "boat", "--frames", "90", "--input", (dir / "input.txt").string(),
                                      "--log", (dir / "log.txt").string()};
        if (quiet) args.push_back("--quiet");
        const RagtapRun run = play(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << "trace lines are for the log file, not for standard error";
        return linesOf(readFile(dir / "log.txt"));
    };
    const auto full = logOf(false);
    const auto quiet = logOf(true);
    std::vector<std::string> untraced;
    for (const auto& l : full)
        if (l.find(" TRACE ") == std::string::npos) untraced.push_back(l);
    const auto fe = std::count_if(full.begin(), full.end(), [](const std::string& l) { return l.ends_with(" TRACE FE"); });
    // Guards the comparison below, which would also hold for a --quiet without effect if there
    // were no trace lines to leave out. At 50 steps a second, 90 frames give 75 steps, so the
    // bound allows for some without a float.
    EXPECT_GT(fe, 50) << "the boat should trace FE on every step it floats";
    // Equality of the whole lists shows that the trace lines are gone and that no other line was
    // lost, changed or moved. It relies on both runs playing out alike from the same input.
    EXPECT_EQ(quiet, untraced);
    // Shows that real lines are left, so the equality above is not one of two empty lists.
    EXPECT_NE(std::find(quiet.begin(), quiet.end(), "0 INFO analytics event Start_Stage1"), quiet.end());
}

// In these tests status 2 marks a run refused for what it was given, and status 1 a run with an
// output that could not be written. A row's message is looked for anywhere in the single line, so
// a prefix before it does no harm.
TEST_F(Scenario, ABadSceneFileStopsTheStartWithOneMessageAndStatusTwo) {
    struct Case { const char* scene; const char* message; };
    const Case cases[] = {
        {"bad_component", "bad_component.json: object 'Spinner', component 'NoSuchThing': unknown component type"},
        {"bad_field", "bad_field.json: object 'Floor', component 'MeshHolder', field 'mesj': no such field"},
        {"bad_type", "bad_type.json: object 'Floor', component 'MeshHolder', field 'mesh': expected the name of a primitive mesh"},
        {"bad_json", "bad_json.json: not valid JSON"},
        {"bad_needs", "bad_needs.json: object 'Course/T1', component 'TranpoController': the scene has no object "
                      "'bananax' with a JumperController"},
        {"nope", "no scene named 'nope'"},
    };
    for (const Case& c : cases) {
        const RagtapRun run = play({"--scene", c.scene, "--frames", "5"}, {{"RAGTAP_ASSETS", kTestAssets}});
        EXPECT_EQ(run.status, 2) << c.scene;
        ASSERT_EQ(run.errLines().size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(Scenario, ASceneNameThatCouldLeaveTheAssetsIsRefused) {
    // tests/data/assets/outside.json is what "../outside" would open if names were paths.
    const RagtapRun run = play({"--scene", "../outside"}, {{"RAGTAP_ASSETS", kTestAssets}});
    EXPECT_EQ(run.status, 2);
    // The wording is checked because status 2 alone would also fit a scene that was merely not
    // found.
    EXPECT_NE(run.err.find("refused scene name '../outside'"), std::string::npos) << run.err;
}

TEST_F(Scenario, AMalformedInputScriptIsRefusedBeforeAnythingRuns) {
    std::ofstream(dir / "input.txt") << "0 down 540 960\n1 move 500 900\n2 lift\n3 up\n";
    const fs::path trace = dir / "trace.jsonl";
    const fs::path log = dir / "log.txt";
    const RagtapRun run = play({"--input", (dir / "input.txt").string(), "--trace", trace.string(), "--watch", "Menu",
                                "--log", log.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("input script line 3: unknown event 'lift'"), std::string::npos) << run.err;
    // Neither file may exist afterwards, so the script has to be accepted before an output is left
    // on disk.
    EXPECT_FALSE(fs::exists(trace));
    EXPECT_FALSE(fs::exists(log));

    std::ofstream(dir / "good.txt") << "0 down 540 960\n1 move 500 900\n3 up\n";
    // The same events without the 'lift' line are accepted, which pins the refusal on that line.
    EXPECT_EQ(play({"--input", (dir / "good.txt").string(), "--frames", "5"}).status, 0);
    EXPECT_EQ(play({"--input", (dir / "missing.txt").string()}).status, 2);
}

TEST_F(Scenario, ACorruptStoreIsReportedOnceAndLeftForTheRecord) {
    std::ofstream(dir / "data" / "prefs.json") << "{\"SLevel\": 4";
    const RagtapRun run = play({"--frames", "30"});
    // A damaged store must not keep the game from running: it is reported, and the run still ends
    // normally.
    EXPECT_EQ(run.status, 0);
    int reports = 0;
    // The comparison adds 1 for a line with the text and 0 for others, so the sum counts the
    // matching lines.
    for (const auto& l : run.errLines()) reports += l.find("is corrupt") != std::string::npos;
    EXPECT_EQ(reports, 1) << run.err;
    // The same bytes after 30 frames show that nothing was saved over the damaged file.
    EXPECT_EQ(readFile(dir / "data" / "prefs.json"), "{\"SLevel\": 4");
}

TEST_F(Scenario, EveryOutputThatCannotBeWrittenEndsWithStatusOneAndALineNamingIt) {
    // quick_clear: a ball of the player's drops onto the goal; the level is raised at step 17.
    fs::create_symlink("/dev/full", dir / "full.png");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string named;
    };
    // /dev/full is a Linux device that can be opened but fails each write with "no space left", so
    // these cases stand for a disk that fills up. The screenshot reaches it through the link
    // full.png.
    const std::vector<Case> cases{
        {"trace", {"--trace", "/dev/full", "--watch", "Ball"}, "trace file /dev/full"},
        {"log", {"--log", "/dev/full"}, "log file /dev/full"},
        {"screenshot", {"--screenshot", (dir / "full.png").string(), "--size", "32x32"},
         "cannot write the screenshot " + (dir / "full.png").string()},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--scene", "quick_clear", "--frames", "30"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RagtapRun run = play(args, {{"RAGTAP_ASSETS", kTestAssets}});
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
        // One line only: a trace that fails on many steps must not be reported for each of them.
        ASSERT_EQ(run.errLines().size(), 1u) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "full.png")) << "a failed screenshot removes nothing";
    // Looks at the device itself as well, since a run with enough rights could have replaced it
    // with a plain file.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    // A device takes any number of outputs.
    const RagtapRun run = play({"--frames", "5", "--trace", "/dev/null", "--watch", "Menu", "--log", "/dev/null"});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(Scenario, AClearOrAnEventThatCannotBeStoredEndsWithStatusOneAndTheOldFilesStay) {
    // A file where the data folder should be: neither the level nor the events can be kept.
    std::ofstream(dir / "blocked") << "not a folder";
    // Calls runRagtap directly, because play would name the usable data folder as well.
    RagtapRun run = runRagtap({"--headless", "--scene", "quick_clear", "--frames", "30", "--data-dir",
                               (dir / "blocked").string()},
                              dir, {{"RAGTAP_ASSETS", kTestAssets}});
    EXPECT_EQ(run.status, 1) << run.err;
    // Both files must be named, so that the first failure does not hide the second.
    EXPECT_NE(run.err.find((dir / "blocked" / "prefs.json").string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((dir / "blocked" / "analytics.jsonl").string()), std::string::npos) << run.err;
    // The file in the way must survive: it may not be replaced by a folder to make room for the
    // data.
    EXPECT_EQ(readFile(dir / "blocked"), "not a folder");

    // Only the events are lost: the analytics file is a full device.
    fs::create_symlink("/dev/full", dir / "data" / "analytics.jsonl");
    run = play({"--scene", "quick_clear", "--frames", "30"}, {{"RAGTAP_ASSETS", kTestAssets}});
    EXPECT_EQ(run.status, 1) << run.err;
    ASSERT_EQ(run.errLines().size(), 1u) << "reported once for two events: " << run.err;
    EXPECT_NE(run.err.find("cannot append to the analytics file"), std::string::npos) << run.err;
    // This data folder held no prefs.json before, so 2 is the level that a single clear leaves
    // behind.
    EXPECT_EQ(nlohmann::json::parse(readFile(dir / "data" / "prefs.json"))["SLevel"], 2) << "the level was stored";

    // And all is well again once the files can be written.
    fs::remove(dir / "data" / "analytics.jsonl");
    // The remove above took away the link and not the device, so this run can create an ordinary
    // analytics file in its place.
    run = play({"--scene", "quick_clear", "--frames", "30"}, {{"RAGTAP_ASSETS", kTestAssets}});
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(Scenario, ARefusedRunLeavesEveryFileItWasToWriteAsItWas) {
    const fs::path trace = dir / "trace.jsonl", log = dir / "log.txt", shot = dir / "shot.png";
    // The outputs exist beforehand with known text, so that emptying a file shows up just as
    // deleting it would.
    for (const fs::path& p : {trace, log, shot}) std::ofstream(p) << "kept";
    std::ofstream(dir / "data" / "prefs.json") << "{\"SLevel\": 7}";
    std::ofstream(dir / "data" / "analytics.jsonl") << "{\"event\":\"Start_Stage7\",\"step\":0}\n";
    std::ofstream(dir / "bad.txt") << "0 lift\n";
    fs::create_directories(dir / "folder");
    const std::string prefs = (dir / "data" / "prefs.json").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The rows cover a scene that cannot be used, an input that cannot be read as a script, and
    // outputs that clash with the stores, the input or another output. The clash rows name the
    // good scene 'plain', so that only the path is at fault. With bad.txt as both input and log,
    // the clash is what must be reported, not the bad line in the script.
    const std::vector<Case> cases{
        {{"--scene", "nope"}, "no scene named 'nope'"},
        {{"--scene", "bad_field"}, "field 'mesj': no such field"},
        {{"--input", (dir / "bad.txt").string()}, "input script line 1"},
        {{"--input", (dir / "folder").string()}, "not a regular file"},
        {{"--input", "/proc/self/status"}, "not a plain file"},
        {{"--scene", "plain", "--screenshot", prefs}, "--screenshot " + prefs + ": would write over"},
        {{"--scene", "plain", "--log", (dir / "data" / "analytics.jsonl").string()}, "--log"},
        {{"--scene", "plain", "--input", (dir / "bad.txt").string(), "--log", (dir / "bad.txt").string()}, "would write over"},
        {{"--scene", "plain", "--screenshot", trace.string()}, "is also the file of --trace"},
        {{"--scene", "plain", "--record", (dir / "data" / "prefs.json").string()}, "--record"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--trace", trace.string(), "--watch", "Ball", "--log", log.string(),
                                      "--screenshot", shot.string()};
        // The case's own outputs are the ones it names last.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RagtapRun run = play(args, {{"RAGTAP_ASSETS", kTestAssets}});
        EXPECT_EQ(run.status, 2) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Checked inside the loop, because the files are not written anew between rows: a check at
        // the end could not tell which row had damaged them.
        for (const fs::path& p : {trace, log, shot}) EXPECT_EQ(readFile(p), "kept") << p << " after " << c.message;
        EXPECT_EQ(readFile(dir / "data" / "prefs.json"), "{\"SLevel\": 7}");
        EXPECT_EQ(readFile(dir / "data" / "analytics.jsonl"), "{\"event\":\"Start_Stage7\",\"step\":0}\n");
        EXPECT_EQ(readFile(dir / "bad.txt"), "0 lift\n");
    }
}

TEST_F(Scenario, ABadCommandLineGetsTheUsageAndStatusTwo) {
    // Three kinds of mistake: a value that is no number, an unknown option, and --watch without
    // the --trace it needs.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--frames", "many"}, {"--bogus"}, {"--watch", "A"}}) {
        const RagtapRun run = runRagtap(args, dir);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("usage: ragtap"), std::string::npos) << run.err;
    }
}

// A path battle: its opponent throws on random countdowns, so the seed matters too.
const char* kBattleTaps = "# taps at odd spots, a second down while held, an up while up\n"
                          "5 down 540.25 700.125\n6 up\n"
                          "70 down 333.3 1200.7\n71 down 334.5 1201\n73 up\n74 up\n"
                          "150 down 1023.4567 100\n150 move 101.53125 99.75\n150 up\n";

// Loads a script through the engine's own parser, so that recordings are compared as events and
// not as text. A failed load marks the test as failed and returns an empty list, so the caller can
// go on to its size check.
std::vector<engine::InputEvent> eventsOf(const fs::path& script) {
    std::string error;
    auto parsed = engine::InputScript::load(script.string(), error);
    EXPECT_TRUE(parsed) << error;
    return parsed ? parsed->events : std::vector<engine::InputEvent>{};
}

TEST_F(Scenario, ARecordedSessionReplaysToTheSameTraceByteForByte) {
    std::ofstream(dir / "taps.txt") << kBattleTaps;
    std::ofstream(dir / "rec.txt") << "an older recording, replaced only once the new one is whole\n";
    // Shared by the recorded run and its replay. A different seed, scene or frame count would
    // change the play, and a different watch list would change the trace text.
    const std::vector<std::string> common{"--scene", "path_battle", "--frames", "300", "--seed", "5", "--watch",
                                          "Thrower,EnemyThrower,Weapon"};
    auto withCommon = [&](std::vector<std::string> args) {
        args.insert(args.end(), common.begin(), common.end());
        return args;
    };
    RagtapRun run = play(withCommon({"--input", (dir / "taps.txt").string(), "--record", (dir / "rec.txt").string(),
                                     "--trace", (dir / "played.jsonl").string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string recording = readFile(dir / "rec.txt");
    // The header starts with '#', like the comment line in the taps, so the recording can be fed
    // back through --input as it is. It holds the options needed to repeat the run.
    EXPECT_EQ(linesOf(recording).at(0), "# --scene path_battle --seed 5 --frames 300");
    // Every event as it was fed, the ones that change nothing included.
    const auto played = eventsOf(dir / "taps.txt");
    const auto recorded = eventsOf(dir / "rec.txt");
    // Fatal, since the loop uses one index for both lists.
    ASSERT_EQ(recorded.size(), played.size()) << recording;
    for (std::size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(recorded[i].frame, played[i].frame) << i;
        EXPECT_EQ(recorded[i].kind, played[i].kind) << i;
        // Compared exactly, without a tolerance. 540.25 and 101.53125 are exact in binary, but
        // 333.3 and 1023.4567 are not, and they come back equal only if the recording writes
        // enough digits.
        EXPECT_EQ(recorded[i].position.x, played[i].position.x) << i;
        EXPECT_EQ(recorded[i].position.y, played[i].position.y) << i;
    }

    run = play(withCommon({"--input", (dir / "rec.txt").string(), "--trace", (dir / "replayed.jsonl").string()}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = readFile(dir / "played.jsonl");
    // 300 frames last 5 s, which is 250 steps at 50 a second. The count also rules out a match
    // between two empty traces.
    EXPECT_EQ(linesOf(trace).size(), 250u);
    // A plain == keeps a mismatch from printing both traces in full, as EXPECT_EQ would.
    EXPECT_TRUE(trace == readFile(dir / "replayed.jsonl")) << "the replay left the recorded run";
}

TEST_F(Scenario, AWindowedSessionIsRecordedOnTheHeadlessClock) {
    // Under a virtual display the window is real; a recording keeps its frames to 1/60 s,
    // so the headless replay runs the same physics steps as the session did.
    std::ofstream(dir / "taps.txt") << kBattleTaps;
    // Lists the leaks that LeakSanitizer is to ignore. A build without the sanitizer does not read
    // LSAN_OPTIONS, so passing it does no harm there.
    const fs::path suppressions = fs::path(RAGTAP_TEST_DATA).parent_path() / "render" / "lsan-system-libraries.supp";
    // xvfb-run starts a virtual X server with one screen and runs the game in it; -a picks a free
    // server number, so that runs side by side do not collide. None of play's options are added
    // here, which is why the data folder is named and --headless is absent.
    RagtapRun run = runRagtapUnder({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"},
                                   {"--scene", "path_battle", "--frames", "200", "--seed", "2", "--data-dir",
                                    (dir / "data").string(), "--input", (dir / "taps.txt").string(), "--record",
                                    (dir / "rec.txt").string(), "--trace", (dir / "played.jsonl").string(),
                                    "--watch", "Thrower,EnemyThrower,Weapon"},
                                   dir, {{"SDL_VIDEODRIVER", "x11"}, {"LSAN_OPTIONS", "suppressions=" + suppressions.string()}});
    // If xvfb-run is not on PATH, execvp fails and the status here is 127.
    ASSERT_EQ(run.status, 0) << run.err;
    // A run that had fallen back to headless would agree with its replay without testing the
    // window at all, so this message must be absent.
    EXPECT_EQ(run.err.find("running headless"), std::string::npos) << run.err;
    EXPECT_EQ(linesOf(readFile(dir / "rec.txt")).at(0), "# --scene path_battle --seed 2 --frames 200");
    // Goes through play and so runs headless, with the scene, seed, frames and watch list of the
    // windowed run, since the traces are compared byte for byte.
    run = play({"--scene", "path_battle", "--frames", "200", "--seed", "2", "--input", (dir / "rec.txt").string(),
                "--trace", (dir / "replayed.jsonl").string(), "--watch", "Thrower,EnemyThrower,Weapon"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(readFile(dir / "played.jsonl") == readFile(dir / "replayed.jsonl"));
}

TEST_F(Scenario, ARecordingThatCannotBeWrittenEndsWithStatusOneAndDeletesNothing) {
    // Nowhere to put it: found before the run.
    RagtapRun run = play({"--frames", "5", "--record", (dir / "missing" / "rec.txt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the recording"), std::string::npos) << run.err;
    // The parent folder of a recording is not created for it, and the failed run must not leave
    // one behind.
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A folder in the way: found before the run too; the folder and what is in it stay, and
    // nothing is left beside it.
    fs::create_directories(dir / "taken");
    std::ofstream(dir / "taken" / "keep.txt") << "mine";
    run = play({"--frames", "5", "--record", (dir / "taken").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the recording"), std::string::npos) << run.err;
    // The folder must keep its contents, so it may not be cleared or replaced to make room for the
    // recording.
    EXPECT_EQ(readFile(dir / "taken" / "keep.txt"), "mine");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    // data comes from SetUp, the two .txt files are the captured output of the runs, and taken was
    // made above. One more name would be a temporary file left by the failed recording.
    EXPECT_EQ(left, (std::vector<std::string>{"data", "stderr.txt", "stdout.txt", "taken"}));
}

} // namespace
