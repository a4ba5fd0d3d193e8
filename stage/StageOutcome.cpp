/*
 * Holds a scene's end as a one-way state: Running can become Failed or Cleared, Failed only
 * Cleared, and Cleared is final. The free functions reach it through the scene, so callers need no
 * reference to it.
 */
#include "stage/StageOutcome.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace game {

void StageOutcome::reportCleared() {
    if (end_ == StageEnd::Cleared) return;
    end_ = StageEnd::Cleared;
    engine::log("Stage cleared");
}

void StageOutcome::reportFailed() {
    if (end_ != StageEnd::Running) return;
    end_ = StageEnd::Failed;
    engine::log("Stage failed");
}

void reportStageCleared(engine::Scene& scene) { scene.system<StageOutcome>().reportCleared(); }

void reportStageFailed(engine::Scene& scene) { scene.system<StageOutcome>().reportFailed(); }

StageEnd stageEnd(const engine::Scene& scene) {
    const auto* outcome = scene.findSystem<StageOutcome>();
    return outcome ? outcome->end() : StageEnd::Running;
}

} // namespace game
