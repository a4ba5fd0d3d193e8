#pragma once

#include "engine/scene/SceneSystem.h"

namespace engine {
class Scene;
}

namespace game {

// How a stage ended, as far as the player is shown it.
enum class StageEnd { Running, Cleared, Failed };

// Where every stage controller reports its clear and its failure, so that the stage's HUD
// can show one banner for either, whichever controller the stage has. A clear wins over a
// failure, as in the controllers that let a clear follow a failure; a failure after a clear
// changes nothing. It is only what is shown: the controllers keep their own counters.
// Each change of the end is logged once at the info level ("Stage cleared", "Stage failed"),
// so that whoever reads a run's log (a tester, the play-test driver) finds every stage's end
// in the same words, whatever controller the stage has.
class StageOutcome final : public engine::SceneSystem {
public:
    explicit StageOutcome(engine::Scene& /*scene*/) {}

    void reportCleared();
    void reportFailed();
    StageEnd end() const { return end_; }

private:
    StageEnd end_ = StageEnd::Running;
};

void reportStageCleared(engine::Scene& scene);
void reportStageFailed(engine::Scene& scene);
// Running until a controller has reported an end in this scene.
StageEnd stageEnd(const engine::Scene& scene);

} // namespace game
