/*
 * Hands its node's became-visible callback on to the player controller's EndArea(), and does
 * nothing when no controller is set.
 */
#include "stage/VisibleCheck.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "stage/PlayerController.h"

namespace game {

void VisibleCheck::onBecameVisible() {
    if (pc) pc->EndArea();
}

void VisibleCheck::fields(engine::FieldVisitor& v) { v.field("pc", pc); }

namespace {
const auto reg = engine::registerComponent<VisibleCheck>("VisibleCheck");
}

} // namespace game
