#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {

// Raises onClick when a press that began on the button is released over it. The button's
// node (or a child) needs a graphic that the pointer can hit, such as an Image.
class Button final : public Component {
public:
    Event<> onClick;
    bool interactable = true;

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
