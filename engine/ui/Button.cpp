/*
 * Turns pointer hooks into clicks: a press arms the button, enter and exit track whether the
 * pointer is over it, and the release fires only if both hold.
 */
#include "engine/ui/Button.h"

#include "engine/audio/Sound.h"
#include "engine/scene/Registry.h"

namespace engine {

namespace {
const auto reg = registerComponent<Button>("Button");
} // namespace

void Button::fields(FieldVisitor& v) {
    v.field("onClick", onClick);
    v.field("interactable", interactable);
    v.field("clickSound", clickSound);
}

void Button::onPointerDown(const PointerEvent&) { pressed_ = interactable; }

void Button::onPointerUp(const PointerEvent&) {
    // Asked again at release, so a button made non-interactable while held does not click.
    const bool click = pressed_ && over_ && interactable;
    pressed_ = false;
    if (!click) return;
    onClick.invoke();
    playScreenSound(scene(), clickSound);
}

void Button::onPointerEnter(const PointerEvent&) { over_ = true; }

void Button::onPointerExit(const PointerEvent&) { over_ = false; }

} // namespace engine
