#pragma once

#include "engine/scene/Component.h"

namespace game {

// A floor of a path battle: an axe that lands on it stops spinning and stays where it lies.
class FloorController final : public engine::Component {
public:
    void onCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
