#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace game {

class JumperController;

// On every obstacle of the jumper's course (a solid collider): the figure's touch fails the
// stage, which breaks the figure.
class ObstaController final : public engine::Component {
public:
    engine::Ref<JumperController> jc;   // the figure's controller, found at start

    void fields(engine::FieldVisitor& v) override;
    std::string missingPiece() const override;
    void onStart() override;
    void onCollisionEnter(const engine::Collision& collision) override;
};

} // namespace game
