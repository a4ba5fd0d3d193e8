#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

#include <string>

namespace engine {
class Collider;
}

namespace game {

// Raises `touched` whenever something of the player's enters this object's trigger volume or
// runs into its solid collider: by default a body of the player's character (physics layer
// 3); with `tag` set, an object of that tag instead, such as the tire the player throws.
// Stage scenes bind it to the ends that the stage core's goal and hazards do not know, such
// as BalloonControllerx.Goal and .Fail, or a thrown tire lost in the pit.
class PlayerTouch final : public engine::Component {
public:
    engine::Event<> touched;
    // Empty: the character's bodies count. Otherwise objects (or bodies) with this tag do.
    std::string tag;

    void fields(engine::FieldVisitor& v) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    bool counts(const engine::Collider& other) const;
};

} // namespace game
