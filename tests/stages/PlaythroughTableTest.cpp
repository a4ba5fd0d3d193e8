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
#include "render/StageShot.h"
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
using testing_support::Pixel;

struct Stage {
    const char* scene;
    // The analytics event a clear sends, "" when the stage's controller sends none; null when
    // the stage cannot be cleared (a drawing playground).
    const char* clearEvent;
    // The same for the loss its lose script plays; null when the stage cannot be lost.
    const char* loseEvent;
    // A node at the middle of the character, and the character's material colour.
    const char* character = "Spine";
    common::ColorRGBA colour{0.95f, 0.75f, 0.2f, 1.0f};
};

constexpr common::ColorRGBA kBanana{0.98f, 0.84f, 0.18f, 1.0f};

const Stage kStages[] = {
    {"balloon", "Clear_Stage1", "FailHit_Stage1"},
    {"banana", "Clear_Stage1", "FailFall_Stage1"},
    {"balloon_x", "", ""},
    {"boat", "Clear_Stage1", "FailHit_Stage1"},
    {"chair", "Clear_Stage1", "FailHit_Stage1"},
    {"chair_x", "Clear_Stage1", "FailHit_Stage1"},
    {"climb", "", "", "Climber", kBanana},
    {"draw_surface", "Clear_Stage1", "FailFall_Stage1"},
    {"draw_walker", "Clear_Stage1", "FailFall_Stage1"},
    {"draw_walls", nullptr, nullptr},
    // The player's piece here is the sphere that fires (unlit orange), not a figure.
    {"fire_sphere", "Clear_Stage1", "FailFall_Stage1", "FireSphere", {0.95f, 0.35f, 0.08f, 1.0f}},
    {"jumper", "Goal1", "Fail1", "bananax", kBanana},
    {"path_battle", "", nullptr},
    {"rope_eater", "Goal1", "FailFall_Stage1"},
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

fs::path fileOfScript(const Script& s) { return fileOf(s.scene, s.clears); }

// The --frames of a script's first line.
int framesOf(const Script& s) {
    std::istringstream first(readFile(fileOfScript(s)));
    std::string word;
    while (first >> word && word != "--frames") {
    }
    int frames = 600;
    first >> frames;
    return frames;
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
    const PlayThrough run = stage_test::playStage(stage.scene, tap.str(), 40, "LevelLabel.Text,HintLabel.Text");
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
    const PlayThrough run = stage_test::playScript(script.scene, script.clears ? "clear" : "lose", kWatch);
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

    // The event, from the end the banner shows to the reload (the rope eater's clear sends
    // its event in the reload step).
    const std::string event = script.clears ? row->clearEvent : row->loseEvent;
    if (!event.empty()) {
        const int at = loggedAt(run, event);
        EXPECT_GE(at, ended - 2) << event;
        EXPECT_LE(at, reload) << event;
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

// A material colour keeps its proportions under the flat white light: a pixel is the
// character's when its green and blue stand to its red as in the character's colour.
bool isColourOf(const Pixel& p, common::ColorRGBA colour) {
    if (p.r < 50) return false;
    const float g = static_cast<float>(p.g) / static_cast<float>(p.r);
    const float b = static_cast<float>(p.b) / static_cast<float>(p.r);
    return std::fabs(g - colour.g / colour.r) <= 0.03f && std::fabs(b - colour.b / colour.r) <= 0.04f;
}

constexpr int kWidth = 540, kHeight = 960;

// Pixels of the character's colour around where the traced main camera shows the character.
int characterPixelsAtItsPlace(const testing_support::StageShot& shot, const Stage& stage) {
    const char* camera = shot.last.contains("Main Camera") ? "Main Camera" : "MainCamera";
    if (shot.image.width != kWidth || !shot.last.contains(camera) || !shot.last.contains(stage.character)) return 0;
    const auto at = testing_support::projectToImage(shot.pos(camera), shot.rot(camera), shot.pos(stage.character),
                                                    kWidth, kHeight,
                                                    shot.last.at(camera).at("Camera").at("fieldOfView").get<float>());
    return testing_support::countNear(shot.image, at, 30, [&](const Pixel& p) { return isColourOf(p, stage.colour); });
}

std::string shotWatch(const Stage& stage) {
    return std::string("Clear,Main Camera,MainCamera,Main Camera.Camera,MainCamera.Camera,") + stage.character;
}

class StageScreenshot : public ::testing::TestWithParam<Stage> {};

TEST_P(StageScreenshot, TheFirstFrameAndTheClearShowTheCharacterWhereItIs) {
    const Stage& stage = GetParam();
    // Two frames: the first physics step comes in the second.
    const auto first = testing_support::shootStage(stage.scene, "", 2, shotWatch(stage));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_GE(characterPixelsAtItsPlace(first, stage), 40) << "the character at the first frame";
    if (!stage.clearEvent) return;

    // Half a second into the clear, from the clear script cut short there.
    const Script script{stage.scene, true};
    const PlayThrough whole = stage_test::playScript(stage.scene, "clear", kWatch);
    const int cleared = firstWith(whole, "Clear");
    ASSERT_GT(cleared, 0);
    const int frame = cleared * 60 / 50 + 30;
    ASSERT_LT(frame, framesOf(script));
    const auto shot = testing_support::shootStage(stage.scene, readFile(fileOfScript(script)), frame, shotWatch(stage));
    ASSERT_EQ(shot.status, 0) << shot.err;
    EXPECT_TRUE(shot.last.at("Clear").at("active").get<bool>()) << "the clear banner shows";
    EXPECT_GE(characterPixelsAtItsPlace(shot, stage), 40) << "the character at the clear";
}

INSTANTIATE_TEST_SUITE_P(Stages, StageScreenshot, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.scene); });

} // namespace
