#include "stage/StageOutcome.h"

#include "engine/scene/Scene.h"

namespace game {

void reportStageCleared(engine::Scene& scene) { scene.system<StageOutcome>().reportCleared(); }

void reportStageFailed(engine::Scene& scene) { scene.system<StageOutcome>().reportFailed(); }

StageEnd stageEnd(const engine::Scene& scene) {
    const auto* outcome = scene.findSystem<StageOutcome>();
    return outcome ? outcome->end() : StageEnd::Running;
}

} // namespace game
