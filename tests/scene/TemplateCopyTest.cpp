/*
 * Tests copying a node tree within a scene, the ids that the copy's remapping depends on, and the
 * messages for broken scene text. A copy must refer to its own nodes wherever the original
 * referred to something inside itself, and keep references that lead outside. The copy test gives
 * its scene to a Runtime, because starting and destroying are seen through frames. The other two
 * tests need no runtime.
 */
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

namespace {

// A component that points at another node and at a component, to watch the remapping.
class Pointer final : public engine::Component {
public:
    engine::Ref<engine::Node> target;
    engine::Ref<Pointer> peer;
    std::int32_t count = 0;
    // Left out of fields, so it is not scene data but a plain count of the onStart calls on this
    // instance.
    int started = 0;
    void fields(engine::FieldVisitor& v) override {
        v.field("target", target);
        v.field("peer", peer);
        v.field("count", count);
    }
    void onStart() override { ++started; }
};
const auto reg = engine::registerComponent<Pointer>("TestPointer");

// Covers both directions of a reference. Root points at its child and at the child's component,
// which lie inside the copied tree, while Child points at Outside, which does not.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Outside"},
  {"name": "Root", "components": [{"type": "TestPointer", "target": "Root/Child", "peer": "Child", "count": 7}],
   "children": [{"name": "Child", "components": [{"type": "TestPointer", "target": "Outside"}]}]}
]})";

TEST(TemplateCopy, RemapsInsideReferencesAndKeepsOutsideOnes) {
    engine::Runtime rt;
    auto loaded = engine::SceneLoader::loadSceneFromText(kScene, "test.json", "test", &rt);
    ASSERT_TRUE(loaded.scene) << loaded.error;
    // The runtime takes over the scene, so from here on it is reached through rt and no longer
    // through loaded.
    rt.setScene(std::move(loaded.scene));
    engine::Scene& s = *rt.scene();

    engine::Node* root = s.find("Root");
    engine::Node* copy = s.instantiate(*root, {5, 0, 0}, {});
    auto* rootPtr = copy->getComponent<Pointer>();
    auto* childPtr = copy->children().at(0)->getComponent<Pointer>();
    // Must be the copy's own child. Copying the reference as it stood would leave it on the
    // original's child.
    EXPECT_EQ(rootPtr->target.get(), copy->children().at(0));
    EXPECT_EQ(rootPtr->peer.get(), childPtr);
    EXPECT_EQ(rootPtr->count, 7);
    // Outside is not part of the copied tree and has no counterpart there, so the reference stays
    // on the original node.
    EXPECT_EQ(childPtr->target.get(), s.find("Outside"));
    EXPECT_FLOAT_EQ(copy->position().x, 5.0f);

    // A copy starts before the next frame hooks, not inside instantiate.
    EXPECT_EQ(rootPtr->started, 0);
    rt.frame(1.0f / 60.0f);
    EXPECT_EQ(rootPtr->started, 1);

    // Destroy: absent at once for every reader.
    s.destroy(copy);
    // The component sits on the copy's child, so this also shows that destroying a node takes
    // effect on what is below it before another frame has run.
    EXPECT_FALSE(engine::Ref<Pointer>(childPtr));
    EXPECT_EQ(s.find("Root"), root);
    // Runs one more frame after the destruction, with the copy gone from the scene.
    rt.frame(1.0f / 60.0f);
}

TEST(ObjectId, KeysKeepIndexAndGenerationApartOnEveryPlatform) {
    // The copy's remap table is keyed by ids; a key that folded index and generation into a
    // 32-bit size would make these collide where size_t is 32 bits wide.
    const engine::ObjectId ids[] = {{1, 0}, {0, 1}, {1, 1}, {2, 3}, {3, 2}, {0xFFFFFFFFu, 1}, {1, 0xFFFFFFFFu}};
    for (const auto& a : ids) {
        for (const auto& b : ids) {
            if (a == b) continue;
            EXPECT_NE(a.key(), b.key()) << a.index << "/" << a.generation << " " << b.index << "/" << b.generation;
        }
    }
    // Pins the layout: index in the upper 32 bits and generation in the lower, so {7, 9} gives 7 *
    // 2^32 + 9 = 30064771081. The index is widened before the shift, as a 32-bit value cannot be
    // shifted by 32.
    EXPECT_EQ((engine::ObjectId{7, 9}.key()), (std::uint64_t{7} << 32) | 9u);
}

TEST(SceneLoader, RefusesBadFilesWithOneMessage) {
    // The first member is a complete scene text, and the second a part of the error it must
    // produce.
    struct Case { const char* json; const char* fragment; };
    // The entries with older names are refused like any unknown name, and the hint about the new
    // name is only added to the message. Nothing is converted on loading.
    const Case cases[] = {
        {R"({"nodes": [{"name": "A", "components": [{"type": "Nope"}]}]})", "object 'A', component 'Nope': unknown component type"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "TestPointer", "cnt": 1}]}]})", "field 'cnt': no such field"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "TestPointer", "count": "x"}]}]})", "field 'count': expected a whole number"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "TestPointer", "target": "Ghost"}]}]})", "field 'target': references 'Ghost'"},
        {R"({"nodes": [{"name": "A", "template": "../x"}]})", "refused resource name '../x'"},
        {R"({"nodes": [)", "not valid JSON"},
        // Names from before the engine's vocabulary was settled point to their replacements.
        {R"({"nodes": [{"name": "A", "components": [{"type": "MeshFilter"}]}]})", "unknown component type (it is now MeshHolder)"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "RigidBody", "constraints": 112}]}]})", "field 'constraints': no such field (it is now axisLocks"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "ParticleSystem", "playOnAwake": true}]}]})", "field 'playOnAwake': no such field (it is now playOnStart)"},
    };
    for (const Case& c : cases) {
        auto r = engine::SceneLoader::loadSceneFromText(c.json, "bad.json", "bad", nullptr);
        EXPECT_FALSE(r.scene);
        // The label given to the loader must appear even when the text is not valid JSON and there
        // is no object to name.
        EXPECT_NE(r.error.find("bad.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}

} // namespace
