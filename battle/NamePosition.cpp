/*
 * Follows a target by position alone: the offset is measured once at start and added back every
 * frame, so the target's rotation has no effect.
 */
#include "battle/NamePosition.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace game {

void NamePosition::fields(engine::FieldVisitor& v) {
    v.field("target", target);
    v.field("offset", offset);
}

void NamePosition::onStart() {
    // With a target set, this replaces whatever the offset field held.
    if (target) offset = node().position() - target->position();
}

void NamePosition::onFrame() {
    if (target) node().setPosition(target->position() + offset);
}

namespace {
const auto reg = engine::registerComponent<NamePosition>("NamePosition");
}

} // namespace game
