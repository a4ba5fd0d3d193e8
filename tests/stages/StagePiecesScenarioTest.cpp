// A stage scene that lacks a piece, started from the command line: refused at once with exit
// status 2 and one message naming the file, the object and the piece: a small scene of its
// own, or the game's own scene with the piece cut out.

#include "app/RunRagtap.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Cuts the game scene's text from the first `from` through the end of the next `through`
// (`from` alone when `through` is empty) and puts `by` there.
struct Cut {
    const char* from = "";
    const char* through = "";
    const char* by = "";
};

struct Broken {
    const char* name;
    const char* file;    // the scene's name: "broken" for one of its own, else the game scene cut
    const char* scene;   // the text of a scene of its own; null for a game scene with `cut`
    const char* message; // some of the message; for a cut game scene all of it from the file on
    Cut cut{};
};

// The game scene with the cut made; none when its text is not there.
std::optional<std::string> gameSceneWith(const std::string& scene, const Cut& cut) {
    std::string text = testing_support::readFile(fs::path(RAGTAP_ASSETS_DIR) / "scenes" / (scene + ".json"));
    const auto from = text.find(cut.from);
    if (from == std::string::npos) return std::nullopt;
    const std::string through = *cut.through ? cut.through : cut.from;
    const auto end = text.find(through, from);
    if (end == std::string::npos) return std::nullopt;
    text.replace(from, end + through.size() - from, cut.by);
    return text;
}

void PrintTo(const Broken& b, std::ostream* out) { *out << b.name; }

class StagePiecesScenario : public ::testing::TestWithParam<Broken> {};

TEST_P(StagePiecesScenario, IsRefusedAtStartWithTheObjectAndThePiece) {
    const Broken b = GetParam();
    const testing_support::ScratchDir scratch;
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "assets" / "scenes");
    fs::create_directories(dir / "data");
    std::string scene;
    if (b.scene) {
        scene = b.scene;
        fs::create_directories(dir / "assets" / "resources");
    } else {
        const auto cut = gameSceneWith(b.file, b.cut);
        ASSERT_TRUE(cut) << "the cut's text is not in " << b.file << ".json";
        scene = *cut;
        fs::create_directory_symlink(fs::path(RAGTAP_ASSETS_DIR) / "resources", dir / "assets" / "resources");
    }
    std::ofstream(dir / "assets" / "scenes" / (std::string(b.file) + ".json")) << scene;
    const RagtapRun run = runRagtap({"--scene", b.file, "--headless", "--frames", "5", "--data-dir",
                                     (dir / "data").string()},
                                    dir, {{"RAGTAP_ASSETS", (dir / "assets").string()}});
    EXPECT_EQ(run.status, 2);
    ASSERT_EQ(run.errLines().size(), 1u) << run.err;
    const std::string line = run.errLines()[0];
    EXPECT_NE(line.find(std::string(b.file) + ".json: object "), std::string::npos) << line;
    EXPECT_NE(line.find(b.message), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(dir / "data" / "analytics.jsonl")) << "nothing ran";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, StagePiecesScenario,
    ::testing::Values(
        Broken{"banana_without_ragdoll_switch", "broken",
               R"({"nodes": [{"name": "Banana", "components": [{"type": "Animator"}, {"type": "RigidBody"},
                  {"type": "BananaController"}]}]})",
               "'Banana', component 'BananaController': needs a Ragcontroller on its own object"},
        Broken{"stick_without_body", "broken",
               R"({"nodes": [{"name": "Banana", "components": [{"type": "Animator"}, {"type": "Ragcontroller"},
                  {"type": "RigidBody"}, {"type": "BananaController"}]},
                  {"name": "Stick", "tag": "Stick", "components": [{"type": "BoxCollider"}]}]})",
               "the stick 'Stick' (tagged \"Stick\") has no RigidBody"},
        Broken{"sphere_without_bullet", "broken",
               R"({"nodes": [{"name": "FJ", "components": [{"type": "RectTransform"}, {"type": "FloatingJoystick"}]},
                  {"name": "Target"},
                  {"name": "FireSphere", "components": [{"type": "FireSphere", "fj": "FJ", "target": "Target"}]}]})",
               "'FireSphere', component 'FireSphere': needs the resource \"Bullet\""},
        Broken{"sphere_without_joystick", "broken",
               R"({"nodes": [{"name": "Target"},
                  {"name": "FireSphere", "components": [{"type": "FireSphere", "target": "Target"}]}]})",
               "needs its joystick 'fj' (the \"FJ\" object) set"},
        Broken{"climb_without_breakable", "climb", nullptr,
               "climb.json: object 'Climber', component 'ClimbController': no DesBanana on the climber",
               {R"({"type": "DesBanana",)", R"(]},)"}},
        Broken{"climb_without_hand_body", "climb", nullptr,
               "climb.json: object 'Climber/ShoulderR/ArmR/HandR', component 'HandoKotei': no RigidBody on this hand",
               {R"({"type": "RigidBody", "mass": 1,)", R"(},)"}},
        // Another name for "SDummy" leaves the eater none to find.
        Broken{"eater_without_dummy", "rope_eater", nullptr,
               "rope_eater.json: object 'Runner/Eater', component 'EaterController': the scene has no object 'SDummy'",
               {R"("name": "SDummy")", "", R"("name": "Dummy")"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
