/*
 * Starts and stops an object's sound, on a scene event or with the component's own life, and keeps
 * the id of the last start so that Stop can reach it.
 */
#include "engine/audio/SoundSource.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <optional>

namespace engine {

namespace {
const auto reg =
    registerComponent<SoundSource>("SoundSource").method("Play", &SoundSource::Play).method("Stop", &SoundSource::Stop);
} // namespace

void SoundSource::fields(FieldVisitor& v) {
    sound.fields(v);
    v.field("playOnStart", playOnStart);
    v.field("loop", loop);
    v.field("spatial", spatial);
}

void SoundSource::onStart() {
    if (playOnStart) Play();
}

void SoundSource::onDisable() { Stop(); }

void SoundSource::Play() {
    // A loop already going goes on: a second start would only double it.
    if (loop && playing_ != 0) return;
    // A start that fails leaves 0 here, so the next Play of a loop tries again.
    playing_ = sound.play(*this, spatial ? std::optional(node().position()) : std::nullopt, 1.0f, loop);
}

void SoundSource::Stop() {
    if (playing_ == 0) return;
    if (Runtime* runtime = scene().runtime()) runtime->audio().stop(playing_);
    // Without this a stopped loop would still count as going and Play would refuse it.
    playing_ = 0;
}

} // namespace engine
