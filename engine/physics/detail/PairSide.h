#pragma once

// What the overlap filter asks of each side of a candidate pair, packed on the collision
// object itself: Bullet asks for every pair of bounds that begin to overlap, so the answer
// must not be looked up through the records on every call.

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <cstdint>

namespace engine::detail {

struct BodyRecord;

class PairSide {
public:
    // Whatever the side says changes only with the object out of the broadphase (a body
    // rebuilt, a collider given another owner or layer): back in, it has a new proxy, and the
    // packed side is worked out again for that proxy.
    static PairSide of(const btBroadphaseProxy& proxy) {
        auto& object = *static_cast<btCollisionObject*>(proxy.m_clientObject);
        if (object.getUserIndex3() != proxy.m_uniqueId) refresh(object, proxy.m_uniqueId);
        return PairSide(static_cast<std::uint32_t>(object.getUserIndex2()), object);
    }

    bool valid() const { return (bits_ & kValid) != 0; }
    bool shapeless() const { return (bits_ & kShapeless) != 0; } // a body without a solid part
    bool hasBody() const { return (bits_ & kHasBody) != 0; }
    bool dynamic() const { return (bits_ & kDynamic) != 0; }
    bool trigger() const { return (bits_ & kTrigger) != 0; }
    bool rope() const { return (bits_ & kRope) != 0; }
    // 0..31, or kNoLayer for a layer outside them (which meets nothing).
    int layer() const { return static_cast<int>(bits_ & kLayerMask); }
    static constexpr int kNoLayer = 32;
    // Whether both sides belong to the same body (a body and a trigger riding on it, or two
    // triggers riding on one body). Read from the records: only riders can share.
    bool sameOwner(const PairSide& other) const {
        if (!((bits_ | other.bits_) & kRider) || !(bits_ & other.bits_ & kHasBody)) return false;
        return ownersMatch(other);
    }

private:
    static constexpr std::uint32_t kLayerMask = 63;
    static constexpr std::uint32_t kValid = 1u << 6;
    static constexpr std::uint32_t kShapeless = 1u << 7;
    static constexpr std::uint32_t kHasBody = 1u << 8;
    static constexpr std::uint32_t kDynamic = 1u << 9;
    static constexpr std::uint32_t kTrigger = 1u << 10;
    static constexpr std::uint32_t kRope = 1u << 11;
    static constexpr std::uint32_t kBody = 1u << 12;  // the object is a body's own
    static constexpr std::uint32_t kRider = 1u << 13; // a collider of its own that follows a body

    PairSide(std::uint32_t bits, const btCollisionObject& object) : bits_(bits), object_(&object) {}
    static void refresh(btCollisionObject& object, int proxyId);
    bool ownersMatch(const PairSide& other) const;
    const BodyRecord* owner() const;

    std::uint32_t bits_;
    const btCollisionObject* object_;
};

} // namespace engine::detail
