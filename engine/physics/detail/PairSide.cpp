#include "engine/physics/detail/PairSide.h"

#include "engine/physics/detail/Records.h"

namespace engine::detail {

namespace {

std::uint32_t layerBits(int layer) {
    return layer >= 0 && layer <= 31 ? static_cast<std::uint32_t>(layer) : PairSide::kNoLayer;
}

} // namespace

void PairSide::refresh(btCollisionObject& object, int proxyId) {
    std::uint32_t bits = 0;
    switch (static_cast<ObjectKind>(object.getUserIndex())) {
    case ObjectKind::Body: {
        const auto* b = static_cast<const BodyRecord*>(object.getUserPointer());
        bits = kValid | kHasBody | kBody | layerBits(b->layer);
        if (b->parts.empty()) bits |= kShapeless;
        if (!b->kinematic) bits |= kDynamic;
        break;
    }
    case ObjectKind::Standalone: {
        const auto* c = static_cast<const ColliderRecord*>(object.getUserPointer());
        bits = kValid | layerBits(c->layer);
        if (c->owner) bits |= kHasBody | kRider;
        if (c->owner && !c->owner->kinematic) bits |= kDynamic;
        if (c->trigger) bits |= kTrigger;
        break;
    }
    case ObjectKind::Rope: {
        const auto* r = static_cast<const RopeRecord*>(object.getUserPointer());
        bits = kValid | kHasBody | kDynamic | kRope | layerBits(r->layer);
        break;
    }
    default:
        break;
    }
    object.setUserIndex2(static_cast<int>(bits));
    object.setUserIndex3(proxyId);
}

bool PairSide::ownersMatch(const PairSide& other) const {
    const BodyRecord* mine = owner();
    return mine && mine == other.owner();
}

const BodyRecord* PairSide::owner() const {
    if (bits_ & kBody) return static_cast<const BodyRecord*>(object_->getUserPointer());
    if (bits_ & kRider) return static_cast<const ColliderRecord*>(object_->getUserPointer())->owner;
    return nullptr;
}

} // namespace engine::detail
