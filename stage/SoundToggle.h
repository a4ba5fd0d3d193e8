#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

// The menu's sound switch: its label says whether sound is on, and Toggle() (bound to its
// button) turns it the other way. The choice is the player's for good: it is kept in the
// store beside the level, and with sound off the game opens no sound device at all.
class SoundToggle final : public engine::Component {
public:
    // The label that shows the state.
    engine::Ref<engine::Text> label;
    std::string onText = "SOUND: ON";
    std::string offText = "SOUND: OFF";

    void Toggle();

    void onStart() override;
    void fields(engine::FieldVisitor& v) override;

private:
    void showState();
};

} // namespace game
