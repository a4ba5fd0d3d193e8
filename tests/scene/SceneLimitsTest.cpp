// Scene data the game cannot simulate, or that would run the loader out of stack or memory,
// is refused at load with the file, the object and the field named.

#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "stage/StageAssets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Wraps the given node objects in a scene document and loads it without a runtime. On a refusal
// the result has no scene and its error starts from the file name given here.
engine::SceneLoader::Result load(const std::string& nodes) {
    return engine::SceneLoader::loadSceneFromText(R"({"nodes": [)" + nodes + "]}", "limits.json", "limits", nullptr);
}

TEST(SceneLimits, NumbersOutsideTheirFieldsRangeAreRefusedNamingFileObjectAndField) {
    // A node's JSON and a piece of the error it must cause. The piece may leave out the start or
    // the end of the message, so some cases pin the whole range and others only the field.
    struct Case {
        const char* node;
        const char* message;
    };
    const Case cases[] = {
        // Declared ranges of the engine's components.
        {R"({"name": "Fx", "components": [{"type": "ParticleSystem", "count": 2000000000}]})",
         "object 'Fx', component 'ParticleSystem', field 'count': 2000000000 is outside 0..10000"},
        {R"({"name": "P", "components": [{"type": "PhysicsSettings", "gravity": [0, -3e38, 0]}]})",
         "component 'PhysicsSettings', field 'gravity': -3e+38 is outside -1000..1000"},
        {R"({"name": "B", "components": [{"type": "RigidBody", "mass": 3e38}]})", "field 'mass': 3e+38 is outside 0.001..1000000"},
        {R"({"name": "B", "components": [{"type": "RigidBody", "mass": 0}]})", "field 'mass': 0 is outside"},
        {R"({"name": "S", "components": [{"type": "SphereCollider", "radius": 3e38}]})", "field 'radius': 3e+38 is outside 0..10000"},
        {R"({"name": "S", "components": [{"type": "SphereCollider", "radius": -1}]})", "field 'radius': -1 is outside"},
        {R"({"name": "S", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]})", "field 'size': -2 is outside 0..10000"},
        {R"({"name": "S", "components": [{"type": "CapsuleCollider", "direction": 3}]})", "field 'direction': 3 is outside 0..2"},
        {R"({"name": "R", "components": [{"type": "Rope", "segments": 100000}]})", "field 'segments': 100000 is outside 1..256"},
        {R"({"name": "C", "components": [{"type": "Camera", "fieldOfView": 0}]})", "field 'fieldOfView': 0 is outside 1..179"},
        // The kind's range, for fields that declare none, in every part of a value.
        {R"({"name": "E", "components": [{"type": "TestEverything", "speed": 2e6}]})", "field 'speed': 2000000.0 is outside -1000000..1000000"},
        {R"({"name": "E", "components": [{"type": "TestEverything", "count": -2000000000}]})", "field 'count': -2000000000 is outside"},
        {R"({"name": "E", "components": [{"type": "TestEverything", "offset": [0, 2e6, 0]}]})", "field 'offset'"},
        {R"({"name": "E", "components": [{"type": "TestEverything", "size": [0, -2e6]}]})", "field 'size'"},
        {R"({"name": "E", "components": [{"type": "TestEverything", "turn": [0, 0, 1e7]}]})", "field 'turn'"},
        {R"({"name": "E", "components": [{"type": "TestEverything", "color": [1, 1, 1, 3e38]}]})", "field 'color'"},
        {R"({"name": "E", "components": [{"type": "TestEverything", "path": [[0, 0, 0], [0, 0, 1e7]]}]})", "field 'path'"},
        {R"({"name": "E", "components": [{"type": "TestEverything", "outline": [[1e7, 0]]}]})", "field 'outline'"},
        {R"({"name": "E", "components": [{"type": "TestEverything", "weights": [1, -3e38]}]})", "field 'weights'"},
        // The node's own numbers.
        {R"({"name": "N", "position": [3e38, 0, 0]})", "object 'N', field 'position': 3e+38 is outside"},
        {R"({"name": "N", "scale": [1, 3e38, 1]})", "object 'N', field 'scale': 3e+38 is outside -10000..10000"},
        {R"({"name": "N", "rotation": [0, 0, 0, 3e38]})", "object 'N', field 'rotation'"},
    };
    // Each case is loaded by itself, so a refusal can only come from the one value under test. The
    // file name is checked apart from the message because the cases share it.
    for (const Case& c : cases) {
        const auto r = load(c.node);
        EXPECT_FALSE(r.scene) << c.node;
        EXPECT_NE(r.error.find("limits.json: "), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(SceneLimits, ValuesAtTheEdgesOfTheRangesLoadAndSimulateToFinitePoses) {
    // Declared before the load because the loader is given its address, and the scene is then
    // handed over to it. The scene mixes the largest values with degenerate ones: a box of no
    // size, a capsule of radius 0 and a node flattened to zero along x. Such shapes have no
    // volume, which is where a division by zero could start.
    engine::Runtime rt;
    auto loaded = engine::SceneLoader::loadSceneFromText(R"({"nodes": [
      {"name": "Settings", "components": [{"type": "PhysicsSettings", "gravity": [1000, -1000, 1000]}]},
      {"name": "Fx", "components": [{"type": "ParticleSystem", "count": 10000, "lifetime": 60, "playOnStart": true}]},
      {"name": "Floor", "position": [0, -5000, 0], "scale": [10000, 1, 10000],
       "components": [{"type": "BoxCollider", "size": [10000, 1, 10000]}]},
      {"name": "Heavy", "position": [1000000, 1000000, -1000000],
       "components": [{"type": "SphereCollider", "radius": 10000}, {"type": "RigidBody", "mass": 1000000}]},
      {"name": "Light", "position": [0, 10, 0], "scale": [0.0001, 0.0001, 0.0001],
       "components": [{"type": "BoxCollider", "size": [0, 0, 0]}, {"type": "RigidBody", "mass": 0.001}]},
      {"name": "Flat", "position": [0, 20, 0], "scale": [0, 1, 1],
       "components": [{"type": "CapsuleCollider", "radius": 0, "height": 10000}, {"type": "RigidBody", "mass": 0.001}]}
    ]})",
                                                         "edges.json", "edges", &rt);
    ASSERT_TRUE(loaded.scene) << loaded.error;
    rt.setScene(std::move(loaded.scene));
    // Five seconds of game time. In free fall at 1000 per second squared, the 5,000 units down to
    // the floor take about 3.2 s, so the run is long enough for the light bodies to get that far.
    for (int f = 0; f < 300; ++f) rt.frame(1.0f / 60.0f);
    for (const char* name : {"Heavy", "Light", "Flat"}) {
        const engine::Node* n = rt.scene()->find(name);
        const common::Vec3 p = n->position();
        const common::Quat q = n->rotation();
        // Checking once at the end is enough, as a NaN or an infinity in a pose tends to carry
        // through the later steps. The rotation is checked as well, because it can break while the
        // position stays finite.
        for (float x : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) EXPECT_TRUE(std::isfinite(x)) << name;
    }
}

// A scratch asset folder of generated resources.
class TemplateLimits : public ::testing::Test {
protected:
    testing_support::StageAssets assets;

    // A resource whose root has `levels` levels below it, the last naming `inner` (if any).
    static std::string tower(int levels, const std::string& inner) {
        // Built from the inside out: the innermost node comes first and is then wrapped once per
        // level. tower(2, "") gives L > L > Top, so the tree is levels + 1 nodes deep, and
        // tower(62, ...) is 63 deep.
        std::string node = inner.empty() ? R"({"name": "Top"})" : R"({"name": "Top", "template": ")" + inner + R"("})";
        for (int i = 0; i < levels; ++i) node = R"({"name": "L", "children": [)" + node + "]}";
        return R"({"nodes": [)" + node + "]}";
    }
    // Writes the nodes as scene "s", loads it in a new runtime and returns the error, which is
    // empty when the scene loaded. Resources added earlier in the same test stay available from
    // one call to the next.
    std::string sceneError(const std::string& nodes) {
        assets.addScene("s", R"({"nodes": [)" + nodes + "]}");
        engine::Runtime rt;
        return rt.loadSceneNow("s");
    }
};

TEST_F(TemplateLimits, DepthIsCountedAcrossTemplatesAndTheChainIsNamed) {
    // 150 resources, each 63 deep, each holding the next at its bottom: a tree 9,450 deep.
    for (int i = 0; i < 150; ++i)
        assets.addResource("Deep" + std::to_string(i), tower(62, i + 1 < 150 ? "Deep" + std::to_string(i + 1) : ""));
    // Start takes the place of Deep0's root, so Deep0 reaches down to depth 63, where Deep1's root
    // sits. Deep1's second level is then at 64 and its third at 65, one too many, so the load
    // stops in the second of the 150 files.
    std::string error = sceneError(R"({"name": "Start", "template": "Deep0"})");
    // The message leads with the place in the scene where the chain begins, then names the file at
    // fault and how it was reached.
    EXPECT_NE(error.find("s.json: object 'Start', field 'template': "), std::string::npos) << error;
    EXPECT_NE(error.find("Deep1.json"), std::string::npos) << "the file at fault: " << error;
    EXPECT_NE(error.find("nodes nested more than 64 deep"), std::string::npos) << error;
    EXPECT_NE(error.find("(inside Deep0 > Deep1)"), std::string::npos) << error;

    // 3,000 one-level resources, each holding the next.
    for (int i = 0; i < 3000; ++i)
        assets.addResource("Link" + std::to_string(i),
                           R"({"nodes": [{"name": "R", "template": "Link)" + std::to_string(i + 1) + R"("}]})");
    // Closes the chain, so it is long but finite and holds no cycle. Each link sits on a root
    // node, so the node tree does not grow deeper, and the limit on templates inside one another
    // has to catch it.
    assets.addResource("Link3000", R"({"nodes": [{"name": "End"}]})");
    error = sceneError(R"({"name": "Start", "template": "Link0"})");
    // Link0 to Link63 are 64 templates inside one another, so Link64 is the first one refused.
    EXPECT_NE(error.find("'Link64' would make templates inside one another more than 64 deep"), std::string::npos) << error;
    // The chain is shortened in the middle: four names, 56 left out and four more make the 64.
    EXPECT_NE(error.find("(inside Link0 > Link1 > Link2 > Link3 > ... (56 more) > Link60 > Link61 > Link62 > Link63)"),
              std::string::npos)
        << error;
    EXPECT_LT(error.size(), 1000u) << "a short message, not one line per file: " << error;

    // The same limit holds for a template read earlier and placed deep later.
    assets.addResource("Tall", tower(59, ""));
    ASSERT_TRUE(engine::Resources::load("Tall"));
    std::string nest = R"({"name": "Tall", "template": "Tall"})";
    // Nine wrappers put Tall at depth 10. Its 60 levels begin at that depth, so the lowest is at
    // 10 + 60 - 1 = 69, above the limit of 64.
    for (int i = 0; i < 9; ++i) nest = R"({"name": "N", "children": [)" + nest + "]}";
    error = sceneError(nest);
    EXPECT_NE(error.find("'Tall' is 60 levels deep (through Tall), placed at depth 10: nodes nested more than 64 deep"),
              std::string::npos)
        << error;
    // One level higher it fits.
    nest = R"({"name": "Tall", "template": "Tall"})";
    // Four wrappers put it at depth 5, and 5 + 60 - 1 = 64 is exactly the limit, which is still
    // allowed.
    for (int i = 0; i < 4; ++i) nest = R"({"name": "N", "children": [)" + nest + "]}";
    EXPECT_EQ(sceneError(nest), "");
}

TEST_F(TemplateLimits, TemplatesNamedByFieldsCountTowardsTheChainToo) {
    // Here the next template is named by a component's field and not by a node's "template" key.
    // The last one names Field100, which is not added; the load is expected to stop at the limit
    // long before that.
    for (int i = 0; i < 100; ++i)
        assets.addResource("Field" + std::to_string(i),
                           R"({"nodes": [{"name": "R", "components": [{"type": "TestEverything", "resource": "Field)" +
                               std::to_string(i + 1) + R"("}]}]})");
    const std::string error = sceneError(R"({"name": "Start", "components": [{"type": "TestEverything", "resource": "Field0"}]})");
    // The place given is the field that starts the chain, with its component, where a node's own
    // template would show as field 'template'.
    EXPECT_NE(error.find("s.json: object 'Start', component 'TestEverything', field 'resource'"), std::string::npos) << error;
    EXPECT_NE(error.find("templates inside one another more than 64 deep (inside Field0 > Field1"), std::string::npos) << error;
    EXPECT_LT(error.size(), 1000u) << error;
}

TEST_F(TemplateLimits, CopiesThatWouldMakeTooManyObjectsAreRefused) {
    // Each resource holds two copies of the one before: 2^21 nodes at the top.
    assets.addResource("Twice0", R"({"nodes": [{"name": "Leaf"}]})");
    // A resource has one node plus two copies of the one before: 1, 3, 7 and so on, or 2^(n+1) - 1
    // for Twice n. The nesting is only 21 deep, so neither depth limit applies and the number of
    // objects must be checked by itself. The files stay tiny while the tree doubles.
    for (int i = 1; i <= 20; ++i) {
        const std::string before = "Twice" + std::to_string(i - 1);
        assets.addResource("Twice" + std::to_string(i), R"({"nodes": [{"name": "Pair", "children": [
            {"name": "A", "template": ")" + before + R"("}, {"name": "B", "template": ")" + before + R"("}]}]})");
    }
    const std::string error = sceneError(R"({"name": "Start", "template": "Twice20"})");
    EXPECT_NE(error.find("more than 100000 objects"), std::string::npos) << error;
    // By that count Twice15 has 65,535 nodes and Twice16 has 131,071, the first above the limit.
    // The text searched for is a prefix that matches Twice1 and Twice10 to Twice19, so the test
    // does not insist on one file.
    EXPECT_NE(error.find("Twice1"), std::string::npos) << "names the file at fault: " << error;
    // Smaller ones load.
    EXPECT_EQ(sceneError(R"({"name": "Start", "template": "Twice10"})"), "");
}

TEST_F(TemplateLimits, AFaultInsideNestedTemplatesNamesTheSceneTheFileAtFaultAndTheChainOnce) {
    assets.addResource("Outer", R"({"nodes": [{"name": "O", "children": [{"name": "M", "template": "Middle"}]}]})");
    assets.addResource("Middle", R"({"nodes": [{"name": "M", "template": "Inner"}]})");
    // The fault sits three templates down: "cont" is not a field of the component, which has a
    // "count".
    assets.addResource("Inner", R"({"nodes": [{"name": "Bad", "components": [{"type": "TestEverything", "cont": 1}]}]})");
    const std::string error = sceneError(R"({"name": "Start", "template": "Outer"})");
    // Three parts are expected in one message: the scene object that started it, the file and
    // field at fault, and the chain between them. Repeating the place at each level would bring in
    // Outer.json, which the last check rules out.
    EXPECT_NE(error.find("s.json: object 'Start', field 'template': "), std::string::npos) << error;
    EXPECT_NE(error.find("Inner.json: object 'Bad', component 'TestEverything', field 'cont': no such field"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("(inside Outer > Middle > Inner)"), std::string::npos) << error;
    EXPECT_EQ(error.find("Outer.json"), std::string::npos) << "the files in between are named by the chain: " << error;
}

} // namespace
