/*
 * Turns the scene's StageOutcome into the visibility of two nodes by polling it once a frame.
 * onStart has to run first, since it fetches the pointer that onFrame uses unchecked.
 */
#include "stage/StageBanner.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "stage/StageOutcome.h"

namespace game {

using engine::setActive;

void StageBanner::onStart() {
    setActive(cleared, false);
    setActive(failed, false);
    outcome_ = &scene().system<StageOutcome>();
}

void StageBanner::onFrame() {
    switch (outcome_->end()) {
    case StageEnd::Running:
        break;
    case StageEnd::Cleared:
        setActive(failed, false);
        setActive(cleared, true);
        break;
    // Nothing hides `cleared` here, because the outcome cannot go from Cleared to Failed.
    case StageEnd::Failed:
        setActive(failed, true);
        break;
    }
}

void StageBanner::fields(engine::FieldVisitor& v) {
    v.field("cleared", cleared);
    v.field("failed", failed);
}

namespace {
const auto reg = engine::registerComponent<StageBanner>("StageBanner");
}

} // namespace game
