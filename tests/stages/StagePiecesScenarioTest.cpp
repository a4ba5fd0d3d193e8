// A banana or fire-sphere scene that lacks a piece, started from the command line: refused
// at once with exit status 2 and one message naming the file, the object and the piece.

#include "app/RunRagtap.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Broken {
    const char* name;
    const char* scene;
    const char* message;
};

class StagePiecesScenario : public ::testing::TestWithParam<Broken> {};

TEST_P(StagePiecesScenario, IsRefusedAtStartWithTheObjectAndThePiece) {
    const Broken b = GetParam();
    const testing_support::ScratchDir scratch;
    const fs::path& dir = scratch.path();
    fs::create_directories(dir / "assets" / "scenes");
    fs::create_directories(dir / "assets" / "resources");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "assets" / "scenes" / "broken.json") << b.scene;
    const RagtapRun run = runRagtap({"--scene", "broken", "--headless", "--frames", "5", "--data-dir",
                                     (dir / "data").string()},
                                    dir, {{"RAGTAP_ASSETS", (dir / "assets").string()}});
    EXPECT_EQ(run.status, 2);
    ASSERT_EQ(run.errLines().size(), 1u) << run.err;
    const std::string line = run.errLines()[0];
    EXPECT_NE(line.find("broken.json: object "), std::string::npos) << line;
    EXPECT_NE(line.find(b.message), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(dir / "data" / "analytics.jsonl")) << "nothing ran";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, StagePiecesScenario,
    ::testing::Values(
        Broken{"banana_without_ragdoll_switch",
               R"({"nodes": [{"name": "Banana", "components": [{"type": "Animator"}, {"type": "RigidBody"},
                  {"type": "BananaController"}]}]})",
               "'Banana', component 'BananaController': needs a Ragcontroller on its own object"},
        Broken{"stick_without_body",
               R"({"nodes": [{"name": "Banana", "components": [{"type": "Animator"}, {"type": "Ragcontroller"},
                  {"type": "RigidBody"}, {"type": "BananaController"}]},
                  {"name": "Stick", "tag": "Stick", "components": [{"type": "BoxCollider"}]}]})",
               "the stick 'Stick' (tagged \"Stick\") has no RigidBody"},
        Broken{"sphere_without_bullet",
               R"({"nodes": [{"name": "FJ", "components": [{"type": "RectTransform"}, {"type": "FloatingJoystick"}]},
                  {"name": "Target"},
                  {"name": "FireSphere", "components": [{"type": "FireSphere", "fj": "FJ", "target": "Target"}]}]})",
               "'FireSphere', component 'FireSphere': needs the resource \"Bullet\""},
        Broken{"sphere_without_joystick",
               R"({"nodes": [{"name": "Target"},
                  {"name": "FireSphere", "components": [{"type": "FireSphere", "target": "Target"}]}]})",
               "needs its joystick 'fj' (the \"FJ\" object) set"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
