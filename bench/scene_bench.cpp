// Costs of the scene core that stages pay often: making and destroying nodes, finding a
// node by name, and copying a template.

#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A component with a reference into its own tree, so that a copy has remapping to do.
class Part final : public engine::Component {
public:
    engine::Ref<engine::Node> next;
    float weight = 1.0f;
    void fields(engine::FieldVisitor& v) override {
        v.field("next", next);
        v.field("weight", weight);
    }
};
const auto reg = engine::registerComponent<Part>("BenchPart");

// Nodes created with a component each, then destroyed and released, per batch of 100.
void NodeCreateAndDestroy(benchmark::State& state) {
    engine::Scene scene("bench", nullptr);
    for (auto _ : state) {
        engine::Node* root = scene.createNode("Root");
        for (int i = 0; i < 99; ++i) scene.createNode("Child", root)->addComponent<Part>();
        scene.destroy(root);
        scene.endOfFrame();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(NodeCreateAndDestroy);

// Finding the last node of a 10,000-node scene by name: the worst case of a walk.
void FindByNameIn10000Nodes(benchmark::State& state) {
    engine::Scene scene("bench", nullptr);
    for (int r = 0; r < 100; ++r) {
        engine::Node* root = scene.createNode("Group" + std::to_string(r));
        for (int i = 0; i < 99; ++i) scene.createNode("Node" + std::to_string(r * 100 + i), root);
    }
    scene.createNode("Goal");
    for (auto _ : state) benchmark::DoNotOptimize(scene.find("Goal"));
}
BENCHMARK(FindByNameIn10000Nodes);

// A copy of a 50-node template (a ragdoll's size and more) with a component on every node.
void CopyA50NodeTemplate(benchmark::State& state) {
    engine::Scene prototype("template", nullptr);
    engine::Node* root = prototype.createNode("Ragdoll");
    engine::Node* previous = root;
    for (int i = 0; i < 49; ++i) {
        engine::Node* n = prototype.createNode("Bone" + std::to_string(i), i % 7 == 0 ? root : previous);
        n->addComponent<Part>()->next = previous;
        previous = n;
    }
    engine::Scene scene("bench", nullptr);
    for (auto _ : state) {
        engine::Node* copy = scene.instantiate(*root);
        benchmark::DoNotOptimize(copy);
        scene.destroy(copy);
        scene.endOfFrame();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(CopyA50NodeTemplate);

} // namespace
