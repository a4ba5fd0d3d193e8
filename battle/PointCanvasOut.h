#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>

namespace engine {
class Text;
}

namespace game {

// A score pop-up: it rises, grows and fades out at once; it stays on the canvas, unseen,
// until the scene is reloaded.
class PointCanvasOut final : public engine::Component {
public:
    // Not read by the game.
    std::int32_t count = 0;
    // The pop-up's label, with a rect transform.
    engine::Ref<engine::Text> point;

    static constexpr float kRiseToY = 370.0f;
    static constexpr float kGrowTo = 2.5f;
    static constexpr float kSeconds = 0.5f;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;

private:
    void rise(engine::Text& label);
    void fade(engine::Text& label);
    void grow(engine::Text& label);
};

} // namespace game
