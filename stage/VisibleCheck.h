#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class PlayerController;

// The end-area marker: each time a camera comes to see its renderer, the player's
// controller switches to the end-area camera.
class VisibleCheck final : public engine::Component {
public:
    // Set in the scene file; there is no lookup.
    engine::Ref<PlayerController> pc;

    void onBecameVisible() override;
    void fields(engine::FieldVisitor& v) override;
};

} // namespace game
