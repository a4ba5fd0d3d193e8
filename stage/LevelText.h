#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

// Shows the level as "LEVEL" followed by its number, once per scene load, and sets the
// frame rate the game aims at.
class LevelText final : public engine::Component {
public:
    // The label that shows the level.
    engine::Ref<engine::Text> leve;

    void onStart() override;
    void fields(engine::FieldVisitor& v) override;

    static constexpr int kFrameRate = 60;
};

} // namespace game
