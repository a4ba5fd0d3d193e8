/*
 * Tests how scene JSON is turned into nodes and components, and which input is refused with what
 * message. Three small components are registered under type names that the JSON strings then use,
 * and they record calls and enables so that a test can see what happened. Many tests hand text to
 * loadSceneFromText with a null runtime, which builds a scene without enabling it, and then look
 * at either the returned scene or the error. Others go by name through loadScene, Assets or a
 * Runtime, and so depend on the asset root, which is shared by the whole process. The fixture sets
 * and restores that root for its tests, and the last test does so by hand.
 */
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"
#include "scene/TestAssets.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using common::Vec2;
using common::Vec3;

// Stands at the receiving end of event bindings. Its methods cover the outcomes of binding to an
// Event<int>: Hit takes the event's argument, Ping takes none and is still accepted, and Rename
// takes another type and is refused.
class Listener final : public engine::Component {
public:
    // Keeps the arguments in call order, so a test can tell a missing call from a repeated one or
    // a wrong value.
    std::vector<int> hits;
    int pings = 0;
    void Hit(int strength) { hits.push_back(strength); }
    void Ping() { ++pings; }
    // Only the signature matters: a string parameter cannot receive the int that onHit passes.
    void Rename(std::string) {}
};
// Runs during static initialisation, before any test body. The strings are what scene files must
// write for the component type and for a listener's method; a name not given here, such as 'Jump',
// is reported as not bindable.
const auto regListener = engine::registerComponent<Listener>("TestListener")
                             .method("Hit", &Listener::Hit)
                             .method("Ping", &Listener::Ping)
                             .method("Rename", &Listener::Rename);

// One field of every kind the loader reads.
class Everything final : public engine::Component {
public:
    // The scalar defaults differ from the values in kFull, so a field the loader skipped would
    // show up as a failed comparison.
    bool flag = false;
    std::int32_t count = 0;
    float speed = 0.0f;
    std::string label;
    Vec2 size;
    Vec3 offset;
    common::Quat turn;
    common::ColorRGBA color;
    std::vector<Vec2> outline;
    std::vector<Vec3> path;
    std::vector<float> weights;
    std::vector<std::string> names;
    // A node reference and a component reference are written alike in JSON, as the name or path of
    // an object. For peer the loader must go on to find a TestEverything on that object, and it
    // fails if there is none.
    engine::Ref<engine::Node> target;
    engine::Ref<Everything> peer;
    std::vector<engine::Ref<engine::Node>> points;
    // The int fixes which methods can be bound: those taking an int, or nothing.
    engine::Event<int> onHit;
    engine::TemplateRef resource;
    engine::MeshRef mesh;
    // Counts for this instance, where enablesEver counts over all instances. It is not visited by
    // fields, so a scene file cannot set it.
    int enables = 0;

    // The strings are the JSON keys, and they come back in error messages as "field 'count'".
    // Renaming one means changing the scene texts, the expected messages and the test data along
    // with it.
    void fields(engine::FieldVisitor& v) override {
        v.field("flag", flag);
        v.field("count", count);
        v.field("speed", speed);
        v.field("label", label);
        v.field("size", size);
        v.field("offset", offset);
        v.field("turn", turn);
        v.field("color", color);
        v.field("outline", outline);
        v.field("path", path);
        v.field("weights", weights);
        v.field("names", names);
        v.field("target", target);
        v.field("peer", peer);
        v.field("points", points);
        v.field("onHit", onHit);
        v.field("resource", resource);
        v.field("mesh", mesh);
    }
    void onEnable() override {
        ++enables;
        ++enablesEver;
    }
    // Static because the components of a refused scene are gone before a test could ask them. It
    // is not reset between tests, so compare it with a value taken beforehand.
    static inline int enablesEver = 0;
};
const auto regEverything = engine::registerComponent<Everything>("TestEverything");

// Works only beside a TestListener on its own object.
class Needy final : public engine::Component {
public:
    // An empty string means that nothing is missing. Any other text refuses the scene and becomes
    // the end of the error, after the file, object and component.
    std::string missingPiece() const override {
        return node().getComponent<Listener>() ? "" : "no TestListener on this object";
    }
};
const auto regNeedy = engine::registerComponent<Needy>("TestNeedy");

using SceneLoad = TestAssets;

// Hero refers to Other, which comes later in the text, so references can only be resolved once all
// nodes exist. "hero/Hand" starts from the id and not the name, and leads to an inactive child,
// which must be found all the same. Other serves as a node in points and as a component in peer,
// and the null in points must give an empty reference instead of an error.
constexpr const char* kFull = R"({"nodes": [
  {"name": "Hero", "id": "hero", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
   "scale": [2, 2, 2],
   "components": [{"type": "TestEverything", "flag": true, "count": -7, "speed": 2.5, "label": "go",
                   "size": [1, 2], "offset": [1, 2, 3], "turn": [0, 0, 0, 2], "color": [1, 0.5, 0],
                   "outline": [[0, 0], [1, 1]], "path": [[0, 0, 0], [0, 6, 6]], "weights": [0.5, 1],
                   "names": ["a", "b"], "target": "hero/Hand", "peer": "Other", "points": ["Other", null],
                   "onHit": [{"target": "Other", "component": "TestListener", "method": "Hit"},
                             {"target": "Other", "component": "TestListener", "method": "Ping"}],
                   "resource": "Crate", "mesh": "cube"}],
   "children": [{"name": "Hand", "active": false}]},
  {"name": "Other", "components": [{"type": "TestEverything"}, {"type": "TestListener"}]}
]})";

TEST_F(SceneLoad, ReadsEveryKindOfField) {
    // The file name is only a label for messages here, since the text is passed in directly. The
    // null runtime is why the enables count is expected to stay at 0 below.
    auto r = engine::SceneLoader::loadSceneFromText(kFull, "full.json", "full", nullptr);
    ASSERT_TRUE(r.scene) << r.error;
    engine::Scene& s = *r.scene;
    engine::Node* hero = s.find("Hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_EQ(hero->layer(), 3);
    EXPECT_EQ(hero->localPosition(), Vec3(1, 2, 3));
    // Compared with a tolerance because the angle is stored as a rotation and worked back into
    // degrees.
    EXPECT_NEAR(hero->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(hero->localScale(), Vec3(2, 2, 2));
    auto* e = hero->getComponent<Everything>();
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -7);
    EXPECT_EQ(e->speed, 2.5f);
    EXPECT_EQ(e->label, "go");
    EXPECT_EQ(e->size, Vec2(1, 2));
    EXPECT_EQ(e->offset, Vec3(1, 2, 3));
    // The four numbers [0, 0, 0, 2] have length 2, and dividing by it gives [0, 0, 0, 1], the
    // identity.
    EXPECT_EQ(e->turn, common::Quat::identity()); // a quaternion is normalised
    // The file gives three numbers only; the missing alpha becomes 1.
    EXPECT_EQ(e->color, common::ColorRGBA(1, 0.5f, 0, 1));
    EXPECT_EQ(e->outline.size(), 2u);
    EXPECT_EQ(e->path.back(), Vec3(0, 6, 6));
    EXPECT_EQ(e->weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(e->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e->target.get(), hero->findChild("Hand"));
    engine::Node* other = s.find("Other");
    EXPECT_EQ(e->peer.get(), other->getComponent<Everything>());
    // Must stop the test on failure, because the next lines index the list.
    ASSERT_EQ(e->points.size(), 2u);
    EXPECT_EQ(e->points[0].get(), other);
    EXPECT_FALSE(e->points[1]);
    ASSERT_TRUE(e->resource);
    EXPECT_EQ(e->resource->name(), "Crate");
    // Compares addresses: asking for the same primitive twice must give one shared mesh, not two
    // equal ones.
    EXPECT_EQ(e->mesh.get(), engine::Mesh::primitive("cube").get());
    EXPECT_EQ(e->enables, 0); // not live: nothing was enabled

    auto* listener = other->getComponent<Listener>();
    // One invoke reaches both bindings in the file: Hit receives the 4, and Ping is called without
    // it.
    e->onHit.invoke(4);
    EXPECT_EQ(listener->hits, (std::vector<int>{4}));
    EXPECT_EQ(listener->pings, 1); // a method without arguments listens to any event
    s.destroy(listener);
    e->onHit.invoke(5); // a destroyed listener is skipped
    EXPECT_EQ(listener->hits.size(), 1u);
}

// Relies on the Crate resource in the test data, whose root has a TestEverything with count 1 that
// refers to its child Lid and to itself, and which also has an inactive child Hidden.
TEST_F(SceneLoad, CopiesTemplatesAndOverridesThem) {
    // Overrides are matched against what the template brings: Lid exists there and only gets a
    // tag, while Extra does not and is added. The two components of one type show that a single
    // template component absorbs just one entry.
    constexpr const char* kScene = R"({"nodes": [
      {"name": "Box", "template": "Crate", "position": [5, 0, 0],
       "components": [{"type": "TestEverything", "count": 9}, {"type": "TestEverything", "count": 10}],
       "children": [{"name": "Lid", "tag": "Top"}, {"name": "Extra"}]},
      {"name": "Pointer", "components": [{"type": "TestEverything", "target": "Box/Lid"}]}
    ]})";
    auto r = engine::SceneLoader::loadSceneFromText(kScene, "box.json", "box", nullptr);
    ASSERT_TRUE(r.scene) << r.error;
    engine::Node* box = r.scene->find("Box");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->localPosition(), Vec3(5, 0, 0));
    // The template's own component took the first override; the second entry is another one.
    const auto all = box->getComponents<Everything>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->count, 9);
    EXPECT_EQ(all[1]->count, 10);
    engine::Node* lid = box->findChild("Lid");
    ASSERT_TRUE(lid);
    EXPECT_EQ(lid->tag(), "Top");
    EXPECT_EQ(all[0]->target.get(), lid); // remapped into the copy
    EXPECT_EQ(all[0]->peer.get(), all[0]);
    EXPECT_TRUE(box->findChild("Extra"));
    EXPECT_FALSE(box->findChild("Hidden")->isActiveSelf());
    // Lid, Hidden and Extra. A fourth child would mean that the Lid entry had been added beside
    // the template's Lid instead of merged into it.
    EXPECT_EQ(box->children().size(), 3u);
    // The path leads into a template copy from outside it, so it can be resolved only after the
    // copy has been made and its children merged.
    EXPECT_EQ(r.scene->find("Pointer")->getComponent<Everything>()->target.get(), lid);
    // "Lid" was indexed by the copy and again by its override: still one node, not ambiguous.
    auto byName = engine::SceneLoader::loadSceneFromText(
        R"({"nodes": [{"name": "Box", "template": "Crate", "children": [{"name": "Lid", "tag": "Top"}]},
                      {"name": "P", "components": [{"type": "TestEverything", "target": "Lid"}]}]})",
        "lid.json", "lid", nullptr);
    ASSERT_TRUE(byName.scene) << byName.error;

    // The resource itself is loaded once and never changed by the overrides.
    auto crate = engine::Resources::load("Crate");
    ASSERT_TRUE(crate);
    // Still the file's own 1, although the copy above was given 9.
    EXPECT_EQ(crate->root().getComponent<Everything>()->count, 1);
    // Equal handles show that the second load returns the resource already held.
    EXPECT_EQ(engine::Resources::load("Crate"), crate);
}

// Each case breaks one thing in one component. The error must name the file and the object as well
// as the fault, because that is all a scene's author has to go by.
TEST_F(SceneLoad, RefusesBadValuesWithTheFileObjectAndField) {
    // The first member is the JSON of a single component, the second a part of the expected error.
    // Parts are enough, since the file and object are checked separately.
    struct Case { const char* components; const char* message; };
    // Several numbers are chosen to slip through a careless conversion. 18446744073709551615 is
    // 2^64 - 1, which read as a signed 64-bit value would be -1 and pass the range check. 1e300
    // and 1e39 are finite as doubles but beyond the largest float, about 3.4e38, so they have to
    // be judged as floats. 2.5 must be refused for a whole number, not cut to 2.
    const Case cases[] = {
        {R"({"type": "TestEverything", "flag": 1})", "field 'flag': expected true or false"},
        {R"({"type": "TestEverything", "count": 2.5})", "field 'count': expected a whole number"},
        {R"({"type": "TestEverything", "count": 3000000000})", "field 'count': 3000000000 is outside -1000000000..1000000000"},
        {R"({"type": "TestEverything", "count": 18446744073709551615})", "field 'count': 18446744073709551615 is outside"},
        {R"({"type": "TestEverything", "speed": 1e300})", "field 'speed': expected a finite number"},
        {R"({"type": "TestEverything", "offset": [1, 2]})", "field 'offset': expected [x, y, z]"},
        {R"({"type": "TestEverything", "path": [[1, 2, 1e39]]})", "field 'path': expected [x, y, z]"},
        {R"({"type": "TestEverything", "turn": "up"})", "field 'turn': expected Euler angles"},
        {R"({"type": "TestEverything", "color": [1, 1]})", "field 'color': expected [r, g, b, a]"},
        {R"({"type": "TestEverything", "names": [1]})", "field 'names': expected strings"},
        {R"({"type": "TestEverything", "peer": "Bare"})", "field 'peer': 'Bare' has no TestEverything"},
        {R"({"type": "TestEverything", "target": "Bare/Nope"})", "field 'target': references 'Bare/Nope': 'Bare' has no child 'Nope'"},
        {R"({"type": "TestEverything", "points": "Bare"})", "field 'points': expected a list"},
        {R"({"type": "TestEverything", "onHit": [{"target": "Bare", "component": "TestListener", "method": "Hit"}]})",
         "field 'onHit': 'Bare' has no component 'TestListener'"},
        {R"({"type": "TestEverything", "onHit": [{"target": "Lst", "component": "TestListener", "method": "Jump"}]})",
         "field 'onHit': TestListener has no bindable method 'Jump'"},
        {R"({"type": "TestEverything", "onHit": [{"target": "Lst", "component": "TestListener", "method": "Rename"}]})",
         "field 'onHit': TestListener.Rename takes other arguments than this event passes"},
        {R"({"type": "TestEverything", "onHit": [{"target": "Lst", "method": "Hit"}]})", "field 'onHit': expected listeners"},
        {R"({"type": "TestEverything", "resource": "Nowhere"})", "field 'resource': no resource named 'Nowhere'"},
        {R"({"type": "TestEverything", "resource": "../scenes/plain"})", "field 'resource': refused resource name"},
        {R"({"type": "TestEverything", "resource": "Loop"})", "resource 'Loop' contains itself"},
        {R"({"type": "TestEverything", "resource": "TwoRoots"})", "a resource must have exactly one root node"},
        {R"({"type": "TestEverything", "mesh": "teapot"})", "field 'mesh': no primitive mesh named 'teapot'"},
        {R"({"type": "TestEverything", "enabled": "no"})", "field 'enabled': expected true or false"},
        {R"({"count": 1})", "a component needs a \"type\""},
    };
    for (const Case& c : cases) {
        // The surrounding objects give the references something to fail on: Bare exists but has no
        // components, and Lst has a TestListener, so its cases get as far as the method lookup.
        // Holder receives the component under test.
        const std::string text = std::string(R"({"nodes": [{"name": "Bare"}, {"name": "Lst", "components": [{"type": "TestListener"}]},
            {"name": "Holder", "components": [)") + c.components + "]}]}";
        auto r = engine::SceneLoader::loadSceneFromText(text, "values.json", "values", nullptr);
        EXPECT_FALSE(r.scene) << c.components;
        // Holds for faults inside a resource too: the error still begins at the object whose field
        // asked for it.
        EXPECT_NE(r.error.find("values.json: object 'Holder'"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

// The check for missing pieces belongs to finished scenes. Applied to a template by itself, it
// would refuse one that is meant to be completed by the scene using it.
TEST_F(SceneLoad, RefusesASceneThatLacksAPieceAComponentNeedsButNotTheTemplateThatLacksIt) {
    auto lacking = engine::SceneLoader::loadSceneFromText(
        R"({"nodes": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestNeedy"}]}]}]})",
        "needs.json", "needs", nullptr);
    EXPECT_FALSE(lacking.scene);
    // Compared in full, so the object's path from its root, 'A/B', and the order of the parts are
    // fixed as well.
    EXPECT_EQ(lacking.error, "needs.json: object 'A/B', component 'TestNeedy': no TestListener on this object");

    // The template is only half of what its copies become.
    std::string error;
    // Loads although its TestNeedy has no listener beside it.
    ASSERT_TRUE(engine::Resources::load("Needy", error)) << error;
    auto bare = engine::SceneLoader::loadSceneFromText(R"({"nodes": [{"name": "N", "template": "Needy"}]})",
                                                       "copy.json", "copy", nullptr);
    // The copy is held to the rule, and the error names the copy's object in the scene file, not
    // the template.
    EXPECT_EQ(bare.error, "copy.json: object 'N', component 'TestNeedy': no TestListener on this object");
    // The listener comes from the scene's own entry, so the check has to wait until those
    // components have joined the template's.
    auto completed = engine::SceneLoader::loadSceneFromText(
        R"({"nodes": [{"name": "N", "template": "Needy", "components": [{"type": "TestListener"}]}]})", "copy.json",
        "copy", nullptr);
    EXPECT_TRUE(completed.scene) << completed.error;
}

TEST_F(SceneLoad, RefusesBadNodes) {
    // Each pass wraps the text in one more parent, so 70 passes around the leaf give 71 levels,
    // past the limit of 64.
    std::string deep = R"({"name": "Leaf"})";
    for (int i = 0; i < 70; ++i) deep = R"({"name": "N", "children": [)" + deep + "]}";
    // Holds a std::string, unlike the case type of the previous table, because the deep case is
    // put together at run time.
    struct Case { std::string nodes; const char* message; };
    // 4294967299 is 2^32 + 3: cut to 32 bits it would be 3, a valid layer, so the range must be
    // checked on the full value. 1e999 does not fit even a double and is refused by the JSON
    // parser, before any field is looked at, which is why its message differs from that of the
    // other bad position.
    const Case cases[] = {
        {R"([{"name": 5}])", "field 'name': expected a string"},
        {R"([{"name": "A", "colour": 1}])", "object 'A': unknown key 'colour'"},
        {R"([{"name": "A", "layer": 32}])", "object 'A', field 'layer': expected 0..31"},
        {R"([{"name": "A", "layer": 4294967299}])", "field 'layer': expected 0..31"},
        {R"([{"name": "A", "position": [0, "1", 0]}])", "field 'position': expected [x, y, z]"},
        {R"([{"name": "A", "children": [{"name": "B", "scale": [1, 1]}]}])", "object 'A/B', field 'scale'"},
        {R"([{"name": "A", "id": "x/y"}])", "field 'id': expected a non-empty string without '/'"},
        {R"([{"name": "T", "template": "Crate", "children": [{"name": "Lid", "template": "Crate"}]}])",
         "a template cannot be applied to a template's own child"},
        {R"([{"name": "A"}, {"name": "A"}, {"name": "R", "components": [{"type": "TestEverything", "target": "A"}]}])",
         "references 'A', which names more than one object"},
        {R"([{"name": "A", "template": "../resources/Crate"}])", "refused resource name '../resources/Crate'"},
        {"[" + deep + "]", "nodes nested more than 64 deep"},
        {R"([5])", "a node must be an object"},
        {R"([{"name": "A", "position": [1e999, 0, 0]}])", "not valid JSON"},
    };
    for (const Case& c : cases) {
        auto r = engine::SceneLoader::loadSceneFromText(R"({"nodes": )" + c.nodes + "}", "nodes.json", "n", nullptr);
        EXPECT_FALSE(r.scene) << c.nodes;
        EXPECT_NE(r.error.find("nodes.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
    // Next to the nodes only the menu's title and order.
    const Case tops[] = {
        {R"("extra": 1)", "top.json: unknown key 'extra'"},
        {R"("title": 3)", "top.json: \"title\" must be a string"},
        {R"("order": 2.5)", "top.json: \"order\" must be a whole number"},
        {R"("order": 4294967296)", "top.json: \"order\" must be a whole number"},
    };
    for (const Case& c : tops) {
        auto r = engine::SceneLoader::loadSceneFromText(R"({"nodes": [], )" + c.nodes + "}", "top.json", "n", nullptr);
        EXPECT_FALSE(r.scene) << c.nodes;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
    // The counterpart to the refusals: both keys with proper values, a negative order and a scene
    // without nodes are all accepted.
    EXPECT_TRUE(engine::SceneLoader::loadSceneFromText(R"({"title": "A B", "order": -3, "nodes": []})", "top.json", "n",
                                                       nullptr)
                    .scene);
}

TEST_F(SceneLoad, ABadSceneDuringPlayKeepsTheCurrentOneAndEnablesNothing) {
    // half.json's last node is bad: the good one before it must never go live.
    engine::Runtime rt;
    // An empty string means success; otherwise the result is the error text.
    ASSERT_EQ(rt.loadSceneNow("second"), "");
    engine::Scene* before = rt.scene();
    // The counter has been running since the process started, and loading 'second' may have raised
    // it, so the baseline is taken after that load.
    const int enablesBefore = Everything::enablesEver;
    engine::LogCapture log;
    // This route returns no error to the caller. The load is carried out by the next frame, and
    // its failure shows in the log and in the scene staying as it was.
    rt.loadScene("half");
    rt.frame(1.0f / 60.0f);
    // The same address, so the running scene was neither replaced nor built again.
    EXPECT_EQ(rt.scene(), before);
    EXPECT_EQ(rt.activeSceneName(), "second");
    EXPECT_TRUE(log.contains("half.json: object 'Bad', component 'TestEverything', field 'count': expected a whole number"));
    EXPECT_TRUE(log.contains("keeping 'second'"));
    // The immediate route hands the same failure back as its result and must leave the current
    // scene alone too.
    EXPECT_NE(rt.loadSceneNow("half").find("field 'count'"), std::string::npos);
    EXPECT_EQ(rt.activeSceneName(), "second");
    // Covers both failed attempts. A loader that enabled nodes while still reading would have
    // counted the good node ahead of the bad one.
    EXPECT_EQ(Everything::enablesEver, enablesBefore);
}

TEST_F(SceneLoad, NamesOutsideTheAllowedLettersAreRefusedBeforeAnyFileIsOpened) {
    // assets/outside.json is what "../outside" would reach if names were paths.
    ASSERT_TRUE(std::filesystem::exists(engine::Assets::root() / "outside.json"));
    // Besides climbing out of the folder, the list has a separator, a space, the empty name, an
    // extension and percent-encoded dots. Scene and resource names must be refused alike.
    for (const char* name : {"../outside", "..", "a/b", "a b", "", "x.json", "%2e%2e"}) {
        std::string error;
        EXPECT_FALSE(engine::Assets::scenePath(name, error)) << name;
        EXPECT_NE(error.find("refused scene name"), std::string::npos) << error;
        EXPECT_FALSE(engine::Assets::resourcePath(name, error)) << name;
    }
    EXPECT_TRUE(engine::Assets::isValidName("Stage_1-b"));
    engine::Runtime rt;
    EXPECT_NE(rt.loadSceneNow("../outside").find("refused scene name '../outside'"), std::string::npos);
    // A refused name leaves a new runtime without any scene.
    EXPECT_EQ(rt.scene(), nullptr);
}

TEST_F(SceneLoad, SceneNamesAreTheFilesOfTheSceneFolder) {
    // Names come without folder or extension, in the form that loadSceneNow accepts.
    const auto names = engine::Assets::sceneNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "plain"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    engine::Runtime rt;
    ASSERT_EQ(rt.loadSceneNow("plain"), "");
    EXPECT_EQ(rt.activeSceneName(), "plain");
    // Looks at a node from the file, because the active name alone would not show that its
    // contents were loaded.
    EXPECT_EQ(rt.scene()->find("Shadow")->position(), Vec3(1, 0, 3));
}

// A stage is loaded again at every clear and failure, each time as a copy of the scene its
// file built the first time: the copy must be that scene, its components joining in the same
// order (their hooks and the physics world's objects go in it), referring to itself, sharing
// nothing with the scenes before it, and seeing templates read anew once they are forgotten.
TEST(SceneLoadAgain, IsTheFirstBuildJoinedInItsOrderReferringToItself) {
    testing_support::ScratchDir dir;
    std::filesystem::create_directory(dir / "scenes");
    std::filesystem::create_directory(dir / "resources");
    // This test does not use the fixture, so it saves the asset root here and puts it back at the
    // end.
    const auto saved = engine::Assets::root();
    engine::Assets::setRoot(dir.path());
    // Drops templates loaded earlier in the process, so that "Box" is read from the scratch
    // folder.
    engine::Resources::clear();
    const auto write = [](const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path) << text;
    };
    write(dir / "resources" / "Box.json",
          R"({"nodes": [{"name": "Box", "components": [{"type": "TestListener"}],
                         "children": [{"name": "Lid", "components": [{"type": "TestListener"}]}]}]})");
    // The file's component on the copy's root joins after the copy's child's: not the order of
    // a walk through the tree.
    const std::string text = R"({"nodes": [
      {"name": "Holder", "components": [{"type": "TestEverything", "count": 3, "target": "Box/Lid", "peer": "Box",
                                         "points": ["Box", "Box/Lid"],
                                         "onHit": [{"target": "Box", "component": "TestListener", "method": "Hit"}]}]},
      {"name": "Box", "template": "Box", "components": [{"type": "TestEverything"}]}]})";
    write(dir / "scenes" / "kept.json", text);
    // Lists the components as "node/type" in the scene's own order, which is the order they joined
    // in and not that of the tree.
    const auto joined = [](const engine::Scene& scene) {
        std::vector<std::string> out;
        for (const engine::Component* c : scene.components()) out.push_back(c->node().name() + "/" + c->typeName());
        return out;
    };
    // The reference is parsed straight from the text. It stays alive during the loads below and is
    // compared with each of them.
    auto fresh = engine::SceneLoader::loadSceneFromText(text, "kept.json", "kept", nullptr);
    ASSERT_TRUE(fresh.scene) << fresh.error;
    // The copy brings in Box and Lid with their listeners first, and then the scene's entry adds
    // TestEverything to Box. A walk through the tree would list both Box components before Lid.
    ASSERT_EQ(joined(*fresh.scene), (std::vector<std::string>{"Holder/TestEverything", "Box/TestListener",
                                                               "Lid/TestListener", "Box/TestEverything"}));

    // The first pass reads the file, and the later ones repeat the load with the file unchanged.
    // The changes made at the end of a pass are what the next one must not see.
    for (int load = 0; load < 3; ++load) {
        auto result = engine::SceneLoader::loadScene("kept", nullptr);
        ASSERT_TRUE(result.scene) << result.error;
        engine::Scene& scene = *result.scene;
        EXPECT_EQ(joined(scene), joined(*fresh.scene)) << "load " << load;
        engine::Node* holder = scene.find("Holder");
        engine::Node* box = scene.find("Box");
        ASSERT_TRUE(holder && box) << "load " << load;
        auto* e = holder->getComponent<Everything>();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->count, 3);
        EXPECT_EQ(e->target.get(), box->findChild("Lid"));
        EXPECT_EQ(e->peer.get(), box->getComponent<Everything>());
        ASSERT_EQ(e->points.size(), 2u);
        EXPECT_EQ(e->points[0].get(), box);
        EXPECT_EQ(e->points[1].get(), box->findChild("Lid"));
        // Passes the loop number so that the hits tell the loads apart: on the third pass the list
        // must be {2}. A listener shared between the scenes would hold {0, 1, 2}.
        e->onHit.invoke(load);
        EXPECT_EQ(box->getComponent<Listener>()->hits, std::vector<int>{load});
        // What this scene goes through stays out of the next load.
        holder->setName("Moved");
        // If the next load shared this component, its check for count 3 would fail.
        e->count = 9;
    }

    // Only the template changes, while kept.json stays as it is. Box keeps its listener and Lid
    // stays, so the references in the scene still resolve.
    write(dir / "resources" / "Box.json",
          R"({"nodes": [{"name": "Box", "components": [{"type": "TestListener"}],
                         "children": [{"name": "Lid"}, {"name": "Hinge"}]}]})");
    // Forgets the old Box; the next load of the unchanged scene must then take up the new one.
    engine::Resources::clear();
    auto edited = engine::SceneLoader::loadScene("kept", nullptr);
    ASSERT_TRUE(edited.scene) << edited.error;
    // Hinge is found only in the rewritten template, so a scene kept from the earlier loads would
    // lack it.
    EXPECT_TRUE(edited.scene->find("Hinge"));
    engine::Assets::setRoot(saved);
    engine::Resources::clear();
}

} // namespace
