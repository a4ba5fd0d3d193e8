/*
 * Keeps a rope in its node's physics world while the component is enabled, with record_ as the
 * handle that onEnable gets and onDisable gives back.
 */
#include "engine/physics/Rope.h"

#include "engine/physics/detail/World.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace engine {

Rope::~Rope() = default;

void Rope::fields(FieldVisitor& v) {
    v.field("anchor", anchor);
    v.field("ball", ball);
    v.field("length", length, {0, 1e4});
    v.field("segments", segments, {1, 256});
    v.field("stiffness", stiffness);
    v.field("ropeMass", ropeMass, {1e-3, 1e6});
}

void Rope::onEnable() { record_ = detail::worldOf(*this).addRope(*this); }

void Rope::onDisable() {
    // Null when no rope was added or it is already removed.
    if (!record_) return;
    detail::worldOf(*this).removeRope(record_);
    record_ = nullptr;
}

namespace {
const auto reg = registerComponent<Rope>("Rope");
}

} // namespace engine
