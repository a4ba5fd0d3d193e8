// Scene files as the loader meets them: any bytes. A load either succeeds or is refused
// with a message; nothing may crash, leak or read out of bounds. A loaded scene is also
// copied, as templates are.

#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One field of every kind, so that every reader of the loader is reached.
class FuzzFields final : public engine::Component {
public:
    bool flag = false;
    std::int32_t count = 0;
    float speed = 0.0f;
    std::string label;
    common::Vec2 size;
    common::Vec3 offset;
    common::Quat turn;
    common::ColorRGBA color;
    std::vector<common::Vec2> outline;
    std::vector<common::Vec3> path;
    std::vector<float> weights;
    std::vector<std::string> names;
    engine::Ref<engine::Node> target;
    engine::Ref<FuzzFields> peer;
    std::vector<engine::Ref<engine::Node>> points;
    engine::Event<int> onHit;
    engine::TemplateRef resource;
    engine::MeshRef mesh;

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
    void Hit(int) {}
    void Ping() {}
};
const auto reg = engine::registerComponent<FuzzFields>("FuzzFields")
                     .method("Hit", &FuzzFields::Hit)
                     .method("Ping", &FuzzFields::Ping);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Log::instance().setQuiet(true);
        engine::Assets::setRoot(RAGTAP_FUZZ_ASSETS);
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto result = engine::SceneLoader::loadSceneFromText(text, "fuzz.json", "fuzz", nullptr);
    if (!result.scene) {
        if (result.error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    engine::Scene& scene = *result.scene;
    const std::vector<engine::Node*> roots = scene.roots();
    for (engine::Node* root : roots) scene.instantiate(*root);
    scene.endOfFrame();
    return 0;
}
