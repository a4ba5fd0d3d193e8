#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {

namespace detail { struct BodyRecord; class World; }

// The three kinds of push that addForce and addTorque give a body.
enum class PushKind {
    Force,          // a continuous force: momentum changes by force x step length (spread over the next step)
    Impulse,        // instantaneous momentum change: dv = J / m
    VelocityChange, // instantaneous velocity change, whatever the mass
};

// Axis locks of a body, for RigidBody::setAxisLocks; combine with |. A locked axis keeps
// the body's world position along it, or its world rotation about it.
namespace AxisLocks {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t LockPositionX = 1 << 0;
inline constexpr std::int32_t LockPositionY = 1 << 1;
inline constexpr std::int32_t LockPositionZ = 1 << 2;
inline constexpr std::int32_t LockRotationX = 1 << 3;
inline constexpr std::int32_t LockRotationY = 1 << 4;
inline constexpr std::int32_t LockRotationZ = 1 << 5;
inline constexpr std::int32_t LockPosition = LockPositionX | LockPositionY | LockPositionZ;
inline constexpr std::int32_t LockRotation = LockRotationX | LockRotationY | LockRotationZ;
inline constexpr std::int32_t LockAll = LockPosition | LockRotation;
} // namespace AxisLocks

// A body simulated by the physics world. Its shape is made of the colliders on its node and
// on the nodes below it that have no body of their own.
//
// A kinematic body follows its node's world pose every physics step (also when a parent
// moves it) and pushes the dynamic bodies it moves into. A dynamic body drives its node's
// world pose, whatever the node's parent does; writing the node's pose directly teleports
// the body there and keeps its velocity.
//
// A body with a mass that is not a positive finite number is reported once and is inert:
// it takes no part in the simulation, and every call on it does nothing.
// Non-finite vectors handed to any call are refused with a message; the body stays as it was.
class RigidBody final : public Component {
public:
    ~RigidBody() override;

    // Kilograms, > 0.
    float mass() const { return mass_; }
    void setMass(float kg);
    // Linear damping per second: 0 = none; each step keeps 1 / (1 + drag x step) of the
    // velocity. Negative values count as 0.
    float drag() const { return drag_; }
    void setDrag(float d);
    // The same for the angular velocity.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // May be switched at any time; a body made dynamic starts from rest.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    // AxisLocks flags; locked axes keep their position / rotation in world space.
    std::int32_t axisLocks() const { return axisLocks_; }
    void setAxisLocks(std::int32_t flags);

    // World units per second.
    common::Vec3 velocity() const;
    void setVelocity(common::Vec3 v);
    // Radians per second about the world axes.
    common::Vec3 angularVelocity() const;
    void setAngularVelocity(common::Vec3 w);

    // Ignored by kinematic and inert bodies.
    void addForce(common::Vec3 force, PushKind mode = PushKind::Force);
    void addTorque(common::Vec3 torque, PushKind mode = PushKind::Force);

    // The body's world pose (its node's, as of the last physics step or teleport).
    common::Vec3 position() const;
    common::Quat rotation() const;
    // Teleports body and node at once.
    void setPosition(common::Vec3 p);
    void setRotation(common::Quat q);
    // A kinematic body travels there during the next step (pushing what it meets on the way);
    // a dynamic body is placed there as by setPosition / setRotation.
    void movePosition(common::Vec3 p);
    void moveRotation(common::Quat q);

    // True while the body has no simulation because of a bad mass.
    bool isInert() const { return inert_; }
    // True once a dynamic body has come to rest and the simulation stopped moving it.
    bool isSleeping() const;
    void wakeUp();

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::World;
    bool acceptsVector(common::Vec3 v, const char* what) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    std::int32_t axisLocks_ = AxisLocks::None;
    bool inert_ = false;
    detail::BodyRecord* record_ = nullptr;
};

} // namespace engine
