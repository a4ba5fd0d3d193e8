/*
 * Wraps single material values in a one-box scene and sends them through the scene loader. Good
 * values must reach the box's renderer as a colour and an unlit flag; bad ones must give no scene
 * and an error naming both the field and the file.
 */
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneLoader.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

namespace {

std::string withMaterial(const std::string& material) {
    return R"({"nodes": [{"name": "Box", "components": [{"type": "MeshHolder", "mesh": "cube"},
              {"type": "MeshRenderer", "material": )" +
           material + "}]}]}";
}

TEST(MaterialFile, ColoursAndTheUnlitFlagAreRead) {
    struct Case {
        const char* json;
        common::ColorRGBA color;
        bool unlit;
    };
    // Three numbers leave alpha at 1, a missing flag reads as false, and a bare string is looked
    // up as a colour name.
    const Case cases[] = {
        {R"({"color": [1, 0, 0, 0.5], "unlit": true})", {1, 0, 0, 0.5f}, true},
        {R"({"color": [0.2, 0.3, 0.4]})", {0.2f, 0.3f, 0.4f, 1}, false},
        {R"("gray")", {0.5f, 0.5f, 0.5f, 1}, false},
    };
    for (const Case& c : cases) {
        engine::Runtime rt;
        testing_support::loadScene(rt, withMaterial(c.json));
        const auto* r = rt.scene()->find("Box")->getComponent<engine::MeshRenderer>();
        ASSERT_TRUE(r->material) << c.json;
        EXPECT_EQ(r->material->color, c.color) << c.json;
        EXPECT_EQ(r->material->unlit, c.unlit) << c.json;
    }
}

TEST(MaterialFile, BadMaterialsRefuseTheFileNamingTheField) {
    // A misspelt key is refused, not skipped, and so are a short colour, wrong types and an
    // unknown name.
    const char* bad[] = {R"({"colour": [1, 0, 0]})", R"({"color": [1, 0]})", R"({"color": ["red", 0, 0]})",
                         R"({"unlit": 1})", R"("mauve")", "3"};
    for (const char* json : bad) {
        auto loaded = engine::SceneLoader::loadSceneFromText(withMaterial(json), "bad.json", "bad", nullptr);
        EXPECT_FALSE(loaded.scene) << json;
        EXPECT_NE(loaded.error.find("material"), std::string::npos) << json << ": " << loaded.error;
        EXPECT_NE(loaded.error.find("bad.json"), std::string::npos) << loaded.error;
    }
}

} // namespace
