#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace game {

// A figure that can break into pieces. While whole it is drawn by its skinned meshes and
// its pieces ride inside it hidden, kinematic and as triggers (so set in the scene);
// Des() swaps the figure for its loose pieces.
class DesBanana final : public engine::Component {
public:
    // The pieces, each with a mesh renderer, a mesh collider and a rigid body, below the figure.
    std::vector<engine::Ref<engine::Node>> parts;
    // The objects that draw the whole figure, each with a skinned mesh renderer.
    std::vector<engine::Ref<engine::Node>> rparts;
    // 0 while whole, 1 from the first Des() on.
    std::int32_t isb = 0;

    // Each piece gets a small random push of at most this much along each axis.
    static constexpr float kScatter = 0.05f;

    void fields(engine::FieldVisitor& v) override;
    void onStart() override;

    // Breaks the figure apart. No guard of its own: its callers break a figure once.
    void Des();

private:
    void hidePieces();
    void setWholeFigureShown(bool shown);
    void loosen(engine::Node& piece);
};

} // namespace game
