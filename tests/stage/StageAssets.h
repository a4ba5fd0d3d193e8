#pragma once

#include "engine/scene/Assets.h"
#include "engine/scene/Template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace testing_support {

// An asset folder of the test's own, in place of the game's while it lives, so that a scene
// can be loaded (and reloaded) by name.
class StageAssets {
public:
    StageAssets() : previous_(engine::Assets::root()) {
        // One folder per process: ctest runs tests side by side.
        root_ = std::filesystem::path(::testing::TempDir()) / ("stage_assets_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "resources");
        engine::Assets::setRoot(root_);
        engine::Resources::clear();
    }
    ~StageAssets() {
        engine::Assets::setRoot(previous_);
        engine::Resources::clear();
        std::filesystem::remove_all(root_);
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
    std::filesystem::path root_;
};

} // namespace testing_support
