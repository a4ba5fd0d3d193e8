/*
 * Flips the sound setting held by the runtime's audio; the component keeps no copy, so the label
 * is rewritten from that setting at start and after each toggle.
 */
#include "stage/SoundToggle.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"

namespace game {

void SoundToggle::onStart() { showState(); }

void SoundToggle::Toggle() {
    engine::Audio& audio = runtime().audio();
    audio.setSoundOn(!audio.soundOn());
    showState();
}

void SoundToggle::showState() {
    // Without a label the toggle still works.
    if (label) label->setText(runtime().audio().soundOn() ? onText : offText);
}

void SoundToggle::fields(engine::FieldVisitor& v) {
    v.field("label", label);
    v.field("onText", onText);
    v.field("offText", offText);
}

namespace {
const auto reg = engine::registerComponent<SoundToggle>("SoundToggle").method("Toggle", &SoundToggle::Toggle);
}

} // namespace game
