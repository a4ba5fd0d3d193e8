#pragma once

#include "engine/audio/SoundSettings.h"
#include "engine/scene/Component.h"

namespace engine {

// A sound that belongs to an object: played by Play() (bind it to any event in a scene
// file: a button's click, a trigger's touch, the start of a stroke) or by itself at start.
// A source on an inactive node starts when the node is first shown, so a source with
// `playOnStart` on a banner that appears at the end of a stage sounds with it.
//
// Heard from the node's position (or from the screen itself when not `spatial`). A loop
// plays until Stop() or until the source goes (disabled, its node hidden or destroyed); a
// one-shot plays to its end even when its object goes first.
class SoundSource final : public Component {
public:
    SoundSettings sound;
    // Plays once when the component starts.
    bool playOnStart = false;
    // Plays over and over until stopped.
    bool loop = false;
    // Panned and faded from the main camera; false: centred, at its full level (the screen's
    // own sounds: buttons, banners).
    bool spatial = true;

    void Play();
    void Stop();

    void fields(FieldVisitor& v) override;
    void onStart() override;
    void onDisable() override;

private:
    SoundId playing_ = 0; // the last start, for Stop
};

} // namespace engine
