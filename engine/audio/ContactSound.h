#pragma once

#include "engine/audio/SoundSettings.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <limits>
#include <string>

namespace engine {

class RigidBody;

// A sound of touching: played where a contact with this node's collider begins (a collision,
// or an entry into this node's own trigger; passing into another's trigger is silent). On the
// bones of a ragdoll it is the thud of a hit or a landing, on a trampoline its bounce, on the
// water its splash.
//
// Contacts are heard from the other side's collider or from the body it belongs to; parts of
// one object (a ragdoll's own limbs) touching each other are never heard.
//
// Slow touches are silent, and faster ones louder: below `minSpeed` nothing plays; from
// there the level rises to the full volume at `fullSpeed`. The speed is that of the two
// sides against each other as the contact began.
class ContactSound final : public Component {
public:
    // The level at minSpeed, as a share of the full volume.
    static constexpr float kSoftestShare = 0.3f;

    SoundSettings sound;
    // World units per second; slower contacts make no sound.
    float minSpeed = 0.0f;
    // World units per second at which the full volume is reached; at or below minSpeed
    // every sounding contact plays at the full volume.
    float fullSpeed = 0.0f;
    // Only contacts with objects on this physics layer (0..31); -1 any.
    std::int32_t layer = -1;
    // Only contacts with objects of this tag; "" any.
    std::string tag;
    // Seconds of game time after a sound before this component sounds again, so that a
    // body coming to rest does not rattle.
    float interval = 0.2f;

    void fields(FieldVisitor& v) override;
    void onCollisionEnter(const Collision& collision) override;
    void onTriggerEnter(Collider& other) override;

private:
    bool answers(Node& other, const RigidBody* body) const;
    void soundAt(common::Vec3 where, float speed);

    double lastPlayed_ = -std::numeric_limits<double>::infinity();
};

} // namespace engine
