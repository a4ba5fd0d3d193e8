// The game's own sounds: every recipe under assets/sounds makes a clip, and every clip a
// scene or a template names is one of them (a misspelt clip would only ever be a warning).

#include "engine/audio/SoundClips.h"
#include "engine/scene/Assets.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

void clipsNamedIn(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if ((it.key() == "clip" || it.key() == "clickSound") && it->is_string() && !it->get<std::string>().empty())
                out.insert(it->get<std::string>());
            clipsNamedIn(*it, out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) clipsNamedIn(e, out);
    }
}

TEST(GameSounds, EveryRecipeMakesAClipAndEveryClipTheAssetsNameIsOne) {
    const fs::path root = engine::Assets::root();
    engine::SoundClips::clear();
    std::set<std::string> recipes;
    for (const auto& e : fs::directory_iterator(root / "sounds")) {
        const std::string name = e.path().stem().string();
        std::string error;
        EXPECT_TRUE(engine::SoundClips::load(name, error)) << error;
        recipes.insert(name);
    }
    // Every button clicks with the engine's own default.
    std::set<std::string> named{"Click"};
    for (const char* folder : {"scenes", "resources"})
        for (const auto& e : fs::directory_iterator(root / folder)) {
            std::ifstream in(e.path());
            clipsNamedIn(nlohmann::json::parse(in), named);
        }
    for (const std::string& clip : named) EXPECT_TRUE(recipes.count(clip)) << "no recipe for the clip '" << clip << "'";
    engine::SoundClips::clear();
}

} // namespace
