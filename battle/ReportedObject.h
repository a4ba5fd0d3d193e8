#pragma once

#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"

namespace game {

// The object a collision names as the other side: the object of the body that owns the
// touching collider, or the collider's own object when it has no body. A thrown axe
// touches with its blade, yet it is its root (tagged "Axe", with the WeaponController)
// that the battle code must reach.
inline engine::Node* reportedObject(const engine::Collision& collision) {
    if (collision.body) return &collision.body->node();
    return collision.node;
}

} // namespace game
