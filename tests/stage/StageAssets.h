#pragma once

#include "engine/scene/Assets.h"
#include "engine/scene/Template.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

// An asset folder of the test's own, in place of the game's while it lives, so that a scene
// can be loaded (and reloaded) by name.
class StageAssets {
public:
    StageAssets() : previous_(engine::Assets::root()) {
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "resources");
        engine::Assets::setRoot(root_);
        engine::Resources::clear();
    }
    ~StageAssets() {
        engine::Assets::setRoot(previous_);
        engine::Resources::clear();
    }
    StageAssets(const StageAssets&) = delete;
    StageAssets& operator=(const StageAssets&) = delete;

    void addScene(const std::string& name, const std::string& json) { write(root_ / "scenes" / (name + ".json"), json); }
    void addResource(const std::string& name, const std::string& json) {
        write(root_ / "resources" / (name + ".json"), json);
    }

private:
    static void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

    std::filesystem::path previous_;
    ScratchDir scratch_;
    std::filesystem::path root_ = scratch_.path();
};

} // namespace testing_support
