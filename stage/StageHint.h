#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Graphic;
class Text;
} // namespace engine

namespace game {

class StageOutcome;

// The one line that tells a new player what the finger does in this stage ("Drag to steer,
// let go to fling"). It shows from the first frame and fades out at the first touch, or when
// the stage ends before one; every graphic on its node and below fades with it.
class StageHint final : public engine::Component {
public:
    // The hint itself; each stage scene sets its own.
    std::string text;
    // The label that shows it.
    engine::Ref<engine::Text> label;
    // Seconds of game time from the touch to gone; 0 or less hides it at once.
    float fadeTime = 0.4f;

    void onStart() override;
    void onFrame() override;
    void fields(engine::FieldVisitor& v) override;

private:
    void fadeOut();

    bool fading_ = false;
    // The scene's outcome, kept from the start: it is asked every frame until the hint fades.
    const StageOutcome* outcome_ = nullptr;
};

} // namespace game
