#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace game {

// Raises `touched` whenever a body of the player's character (physics layer 3) enters this
// object's trigger volume or runs into its solid collider. Stage scenes bind it to the end
// of a stage that the stage core's goal and hazards do not know, such as
// BalloonControllerx.Goal and .Fail.
class PlayerTouch final : public engine::Component {
public:
    engine::Event<> touched;

    void fields(engine::FieldVisitor& v) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
