#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace game {

// Loads a named scene when the button its LoadScene is bound to is pressed.
class ChangeDemoScene final : public engine::Component {
public:
    // The scene to load; a name no scene has is refused by the loader, which keeps the
    // current scene.
    std::string loadScene;

    // Loads `loadScene` at the end of the frame, replacing the current scene.
    void LoadScene();

    void fields(engine::FieldVisitor& v) override;
};

} // namespace game
