#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

#include <string>

namespace engine {

// Raises onClick when a press that began on the button is released over it, and then plays
// its click, so that every button of the game sounds alike without a word in its scene.
// The button's node (or a child) needs a graphic that the pointer can hit, such as an Image.
class Button final : public Component {
public:
    Event<> onClick;
    bool interactable = true;
    // The sound of a click (assets/sounds), from the screen itself; "" for none. After the
    // click's own work, so a click that turns sound on is heard and one that turns it off
    // is not.
    std::string clickSound = "Click";

    void fields(FieldVisitor& v) override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerEnter(const PointerEvent& e) override;
    void onPointerExit(const PointerEvent& e) override;

private:
    bool pressed_ = false;
    bool over_ = false;
};

} // namespace engine
