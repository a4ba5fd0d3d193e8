/*
 * Checks that a scene loaded by name equals one parsed fresh from its text, at the first load and
 * at a repeated one, and that a changed, missing or moved file is noticed at the next load. Scenes
 * are compared by flattening them into JSON, so a mismatch prints as readable values. The first
 * test goes through the scenes of whatever asset folder is set. The other two write their own
 * files in scratch folders, switch the process-wide asset root to them and restore it at the end.
 */
#include "engine/scene/Assets.h"
#include "engine/scene/JsonFields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "support/FileText.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using nlohmann::json;

// Everything a load decides about a scene: every node in hierarchy order, inactive ones
// included, with its pose and flags, and every component with its fields.
json everythingOf(const engine::Scene& scene) {
    json out = json::array();
    // The first argument makes the walk include inactive nodes, and returning true from the
    // callback lets it go on.
    for (const engine::Node* root : scene.roots())
        root->walk(true, [&](const engine::Node& n) {
            const auto p = n.localPosition();
            const auto q = n.localRotation();
            const auto s = n.localScale();
            // The list is flat, so the child count is what records the shape of the tree: A with 1
            // child, then B and C with 0, is A/B beside C, while A with 2 children has both
            // beneath it.
            json node = {{"name", n.name()},       {"tag", n.tag()},
                         {"layer", n.layer()},     {"active", n.isActiveSelf()},
                         {"children", n.children().size()},
                         {"pose", {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}},
                         {"components", json::array()}};
            // Keeps the order of the components on the node, so two scenes holding the same ones
            // in another order compare as different.
            for (const auto& c : n.components())
                node["components"].push_back(
                    {{"type", c->typeName()}, {"enabled", c->enabled()}, {"fields", engine::fieldsToJson(*c)}});
            out.push_back(std::move(node));
            return true;
        });
    return out;
}

json loaded(const std::string& name) {
    auto result = engine::SceneLoader::loadScene(name, nullptr);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. On
    // failure the null JSON returned below makes the caller's comparison fail too, without
    // touching the missing scene.
    EXPECT_TRUE(result.scene) << name << ": " << result.error;
    return result.scene ? everythingOf(*result.scene) : json();
}

TEST(SceneReload, EveryStageLoadedAgainIsTheSceneAFreshParseBuilds) {
    for (const std::string& name : engine::Assets::sceneNames()) {
        std::string error;
        const auto path = engine::Assets::scenePath(name, error);
        ASSERT_TRUE(path) << error;
        // Parses the text directly instead of loading by name, which gives a reference to hold the
        // two named loads against.
        auto fresh = engine::SceneLoader::loadSceneFromText(testing_support::readFile(*path), path->string(), name,
                                                           nullptr);
        ASSERT_TRUE(fresh.scene) << fresh.error;
        const json expected = everythingOf(*fresh.scene);
        EXPECT_EQ(loaded(name), expected) << name << ", first load";
        EXPECT_EQ(loaded(name), expected) << name << ", loaded again";
    }
}

TEST(SceneReload, AFileChangedOnDiskIsReadAnewAtItsNextLoad) {
    testing_support::ScratchDir dir;
    std::filesystem::create_directory(dir / "scenes");
    const auto saved = engine::Assets::root();
    engine::Assets::setRoot(dir.path());
    const auto write = [&](const std::string& text) {
        std::ofstream(dir / "scenes" / "edited.json") << text;
    };
    // Gives either the first root's name or the error text, so one helper serves good and bad
    // files. Scenes used with it need at least one root.
    const auto rootName = [] {
        auto result = engine::SceneLoader::loadScene("edited", nullptr);
        return result.scene ? result.scene->roots().front()->name() : result.error;
    };

    write(R"({"nodes": [{"name": "First"}]})");
    EXPECT_EQ(rootName(), "First");
    // Repeats the load with the file untouched, so that the edit below comes after a scene that
    // has been loaded more than once.
    EXPECT_EQ(rootName(), "First");
    write(R"({"nodes": [{"name": "Other"}]})"); // the same length: only the text tells
    EXPECT_EQ(rootName(), "Other");
    // The list and the outer object are left open. The error must appear, not the scene that
    // loaded well a moment ago.
    write(R"({"nodes": [{"name": "Other"})");
    EXPECT_NE(rootName().find("edited.json: not valid JSON"), std::string::npos);
    // Back to the very first text: an earlier failure must not stick to the name.
    write(R"({"nodes": [{"name": "First"}]})");
    EXPECT_EQ(rootName(), "First");
    engine::Assets::setRoot(saved);
}

TEST(SceneReload, AFileGoneOrAnotherAssetFolderIsSeenAtTheNextLoad) {
    testing_support::ScratchDir first, second;
    for (const auto* dir : {&first, &second}) std::filesystem::create_directory(*dir / "scenes");
    // Both folders hold a scene of the same name with different contents, so the name alone cannot
    // identify what was loaded.
    std::ofstream(first / "scenes" / "moved.json") << R"({"nodes": [{"name": "First"}]})";
    std::ofstream(second / "scenes" / "moved.json") << R"({"nodes": [{"name": "Second"}]})";
    const auto saved = engine::Assets::root();
    const auto load = [](const std::string& name) {
        auto result = engine::SceneLoader::loadScene(name, nullptr);
        return result.scene ? result.scene->roots().front()->name() : result.error;
    };

    engine::Assets::setRoot(first.path());
    EXPECT_EQ(load("moved"), "First");
    engine::Assets::setRoot(second.path());
    EXPECT_EQ(load("moved"), "Second");
    // The scene was loaded just before, and must not be served from memory once its file is gone.
    std::filesystem::remove(second / "scenes" / "moved.json");
    EXPECT_NE(load("moved").find("no scene named 'moved'"), std::string::npos) << load("moved");
    // Now the path exists again but is no regular file, so a plain test for existence would not be
    // enough.
    std::filesystem::create_directory(second / "scenes" / "moved.json"); // a folder in its place
    EXPECT_NE(load("moved").find("no scene named 'moved'"), std::string::npos) << load("moved");
    // The first folder's file is still there, and the failures in the second must not affect it.
    engine::Assets::setRoot(first.path());
    EXPECT_EQ(load("moved"), "First");
    engine::Assets::setRoot(saved);
}

} // namespace
