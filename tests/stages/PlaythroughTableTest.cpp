// The playthrough table: for every stage, the scripts under tests/playthrough that clear it
// and lose it, played through the executable's command line, and screenshots of its first
// frame and of its clear with the character in them.
//
// A script SCENE.clear.input or SCENE.lose.input starts with a comment that holds the rest of
// the command line to play it with ("# --frames 900 --seed 1"). The scripts are found by
// scanning the folder; each scene needs a row in kStages below.

#include "app/RunRagtap.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "stages/PlayThrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using stage_test::PlayThrough;

struct Stage {
    const char* scene;
    // The analytics event a clear sends, "" when the stage's controller sends none; null when
    // the stage cannot be cleared (a drawing playground).
    const char* clearEvent;
    // The same for the loss its lose script plays; null when the stage cannot be lost.
    const char* loseEvent;
};

const Stage kStages[] = {
    {"balloon", "Clear_Stage1", "FailHit_Stage1"},
    {"balloon_x", "", ""},
    {"boat", "Clear_Stage1", "FailHit_Stage1"},
    {"chair", "Clear_Stage1", "FailHit_Stage1"},
    {"chair_x", "Clear_Stage1", "FailHit_Stage1"},
    {"draw_surface", "Clear_Stage1", "FailFall_Stage1"},
    {"draw_walker", "Clear_Stage1", "FailFall_Stage1"},
    {"draw_walls", nullptr, nullptr},
    {"path_battle", "", nullptr},
    {"tire", "Clear_Stage1", "FailFall_Stage1"},
};

void PrintTo(const Stage& s, std::ostream* out) { *out << s.scene; }

const Stage* stageOf(const std::string& scene) {
    for (const Stage& s : kStages)
        if (scene == s.scene) return &s;
    return nullptr;
}

fs::path scriptFolder() { return fs::path(RAGTAP_TEST_DATA).parent_path() / "playthrough"; }

struct Script {
    std::string scene;
    bool clears = false;
    std::string name() const { return scene + (clears ? "_clear" : "_lose"); }
};

void PrintTo(const Script& s, std::ostream* out) { *out << s.name(); }

std::vector<Script> scripts() {
    std::vector<Script> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scriptFolder(), ec)) {
        const std::string file = e.path().filename().string();
        for (const auto& [suffix, clears] : {std::pair{".clear.input", true}, std::pair{".lose.input", false}})
            if (file.size() > std::string(suffix).size() && file.ends_with(suffix))
                out.push_back({file.substr(0, file.size() - std::string(suffix).size()), clears});
    }
    std::sort(out.begin(), out.end(), [](const Script& a, const Script& b) { return a.name() < b.name(); });
    return out;
}

fs::path fileOf(const std::string& scene, bool clears) {
    return scriptFolder() / (scene + (clears ? ".clear.input" : ".lose.input"));
}

// The script's text and the command line its first line gives.
struct LoadedScript {
    std::string text;
    std::vector<std::string> args;
};

LoadedScript load(const std::string& scene, bool clears) {
    LoadedScript s;
    s.text = readFile(fileOf(scene, clears));
    std::istringstream lines(s.text);
    std::string first;
    std::getline(lines, first);
    if (first.rfind("# ", 0) == 0) {
        std::istringstream words(first.substr(2));
        for (std::string w; words >> w;) s.args.push_back(w);
    }
    return s;
}

int frameArg(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--frames") return std::stoi(args[i + 1]);
    return 600;
}

std::vector<std::string> withFrames(std::vector<std::string> args, int frames) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--frames") args[i + 1] = std::to_string(frames);
    return args;
}

// Both spellings of the main camera's name that the stage scenes use.
constexpr const char* kWatch =
    "Clear,Failed,LevelLabel.Text,Spine,Main Camera,MainCamera,Main Camera.Camera,MainCamera.Camera";

// Whether the node is active after physics step `step` (1-based).
bool shown(const PlayThrough& run, int step, const std::string& node) {
    return run.has(step, node) && run.steps[step - 1]["objects"][node]["active"].get<bool>();
}

// The first step at which the node is active; -1 if none.
int firstWith(const PlayThrough& run, const std::string& node) {
    for (int s = 1; s <= static_cast<int>(run.steps.size()); ++s)
        if (shown(run, s, node)) return s;
    return -1;
}

// The physics step of the scene's reload: its second "loaded" line.
int reloadStep(const PlayThrough& run, const std::string& scene) {
    int seen = 0;
    for (const std::string& line : run.log)
        if (line.ends_with("scene '" + scene + "' loaded") && ++seen == 2) return std::stoi(line);
    return -1;
}

int loggedAt(const PlayThrough& run, const std::string& event) { return run.firstLogged("analytics event " + event); }

// ---- the table ----------------------------------------------------------------------------

TEST(PlaythroughTable, EveryStageHasARowAndTheScriptsItsRowPromises) {
    for (const std::string& scene : engine::Assets::sceneNames()) {
        if (scene == "menu") continue;
        SCOPED_TRACE(scene);
        const Stage* row = stageOf(scene);
        ASSERT_NE(row, nullptr) << "add the stage's row to kStages";
        EXPECT_EQ(fs::exists(fileOf(scene, true)), row->clearEvent != nullptr);
        EXPECT_EQ(fs::exists(fileOf(scene, false)), row->loseEvent != nullptr);
    }
    for (const Script& s : scripts()) EXPECT_NE(stageOf(s.scene), nullptr) << "a script for no stage: " << s.name();
}

class StageHudScenario : public ::testing::TestWithParam<Stage> {};

// Every stage shows its level, what the finger does and a way back to the menu; a stage that
// cannot be lost says so.
TEST_P(StageHudScenario, TheFirstFrameShowsTheLevelAndTheHintAndMenuGoesBackToTheMenu) {
    const Stage& stage = GetParam();
    engine::Runtime view;
    ASSERT_EQ(view.loadSceneNow(stage.scene), "");
    const engine::Node* menu = view.scene()->find("MenuButton");
    ASSERT_NE(menu, nullptr) << "no MENU button";
    const common::Vec2 at = menu->getComponent<engine::RectTransform>()->worldRect().center();

    std::ostringstream tap;
    tap << "20 down " << at.x << ' ' << at.y << "\n21 up\n";
    const PlayThrough run = stage_test::playStage(stage.scene, tap.str(), {"--frames", "40"}, "LevelLabel.Text,HintLabel.Text");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.field(1, "LevelLabel", "Text", "text"), "LEVEL1");
    const std::string hint = run.field(1, "HintLabel", "Text", "text");
    EXPECT_FALSE(hint.empty());
    if (!stage.loseEvent) {
        EXPECT_NE(hint.find("cannot be lost"), std::string::npos) << hint;
    }
    EXPECT_GT(run.firstLogged("scene 'menu' loaded"), 0) << "MENU did not go back to the menu";
}

INSTANTIATE_TEST_SUITE_P(Stages, StageHudScenario, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.scene); });

class PlaythroughScript : public ::testing::TestWithParam<Script> {};

TEST_P(PlaythroughScript, EndsTheStageAsItsNameSaysAndTheStageStartsAgain) {
    const Script& script = GetParam();
    const Stage* row = stageOf(script.scene);
    ASSERT_NE(row, nullptr);
    const LoadedScript loaded = load(script.scene, script.clears);
    ASSERT_FALSE(loaded.args.empty()) << "the first line gives the command line";
    const PlayThrough run = stage_test::playStage(script.scene, loaded.text, loaded.args, kWatch);
    ASSERT_EQ(run.status, 0) << run.err;

    // The banner of this end, and never the other one before the reload.
    const char* banner = script.clears ? "Clear" : "Failed";
    const char* other = script.clears ? "Failed" : "Clear";
    const int ended = firstWith(run, banner);
    ASSERT_GT(ended, 0) << "no " << banner << " banner";
    const int reload = reloadStep(run, script.scene);
    ASSERT_GT(reload, ended) << "the stage was not loaded again";
    const int otherShown = firstWith(run, other);
    EXPECT_TRUE(otherShown < 0 || otherShown > reload) << other << " banner at step " << otherShown;

    // The event, at the end the banner shows.
    const std::string event = script.clears ? row->clearEvent : row->loseEvent;
    if (!event.empty()) {
        const int at = loggedAt(run, event);
        EXPECT_GE(at, ended - 2) << event;
        EXPECT_LE(at, ended) << event;
    }
    for (const char* end : {"Clear_Stage1", "FailHit_Stage1", "FailFall_Stage1"})
        if (end != event) {
            EXPECT_EQ(loggedAt(run, end), -1) << end;
        }

    // The level: raised once by a clear, kept by a loss; the reloaded stage shows it.
    const int level = script.clears ? 2 : 1;
    EXPECT_EQ(run.prefs.is_null() ? 1 : run.prefs.value("SLevel", 1), level);
    ASSERT_LT(reload + 2, static_cast<int>(run.steps.size())) << "play on past the reload";
    EXPECT_FALSE(shown(run, reload + 2, banner)) << "the banner goes with the old scene";
    EXPECT_EQ(run.field(reload + 2, "LevelLabel", "Text", "text"), "LEVEL" + std::to_string(level));
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlaythroughScript, ::testing::ValuesIn(scripts()),
                         [](const auto& info) { return info.param.name(); });

// ---- screenshots --------------------------------------------------------------------------

// The character's material colour (0.95, 0.75, 0.2) keeps its proportions under the flat light.
bool isCharacterColour(const testing_support::Pixel& p) {
    if (p.r < 50) return false;
    const float g = static_cast<float>(p.g) / static_cast<float>(p.r);
    const float b = static_cast<float>(p.b) / static_cast<float>(p.r);
    return std::fabs(g - 0.79f) <= 0.03f && std::fabs(b - 0.21f) <= 0.04f;
}

// Pixels of the character's colour around where the main camera of the last traced step
// shows the character's spine.
int characterPixelsAtItsPlace(const PlayThrough& run) {
    if (run.steps.empty() || run.shot.width == 0) return 0;
    const int last = static_cast<int>(run.steps.size());
    const char* camera = run.has(last, "Main Camera") ? "Main Camera" : "MainCamera";
    if (!run.has(last, camera) || !run.has(last, "Spine")) return 0;
    const common::Vec3 s = run.onScreen(last, camera, run.pos(last, "Spine"));
    if (s.z <= 0.0f) return 0;
    const int cx = static_cast<int>(s.x * run.shot.width / 1080.0f);
    const int cy = static_cast<int>(run.shot.height - s.y * run.shot.height / 1920.0f);
    int n = 0;
    for (int y = cy - 30; y <= cy + 30; ++y)
        for (int x = cx - 30; x <= cx + 30; ++x)
            if (x >= 0 && y >= 0 && x < run.shot.width && y < run.shot.height && isCharacterColour(run.shot.at(x, y)))
                ++n;
    return n;
}

class StageScreenshot : public ::testing::TestWithParam<Stage> {};

TEST_P(StageScreenshot, TheFirstFrameAndTheClearShowTheCharacterWhereItIs) {
    const Stage& stage = GetParam();
    // Two frames: the first physics step comes in the second.
    const PlayThrough first = stage_test::playStage(stage.scene, "", {"--frames", "2"}, kWatch, true);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_GT(first.shot.width, 0);
    EXPECT_GE(characterPixelsAtItsPlace(first), 40) << "the character at the first frame";
    if (!stage.clearEvent) return;

    // Half a second into the clear, from the clear script cut short there.
    const LoadedScript script = load(stage.scene, true);
    const PlayThrough whole = stage_test::playStage(stage.scene, script.text, script.args, kWatch);
    const int cleared = firstWith(whole, "Clear");
    ASSERT_GT(cleared, 0);
    const int frame = cleared * 60 / 50 + 30;
    ASSERT_LT(frame, frameArg(script.args));
    const PlayThrough shot = stage_test::playStage(stage.scene, script.text, withFrames(script.args, frame), kWatch, true);
    ASSERT_EQ(shot.status, 0) << shot.err;
    EXPECT_TRUE(shown(shot, static_cast<int>(shot.steps.size()), "Clear")) << "the clear banner shows";
    EXPECT_GE(characterPixelsAtItsPlace(shot), 40) << "the character at the clear";
}

INSTANTIATE_TEST_SUITE_P(Stages, StageScreenshot, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.scene); });

} // namespace
