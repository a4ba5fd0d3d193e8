/*
 * Forwards each call on a tween handle to its weakly held state.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenState.h"

namespace engine {

bool Tween::isActive() const {
    const auto s = state_.lock();
    return s && s->isActive();
}

void Tween::kill() {
    if (const auto s = state_.lock()) s->kill();
}

Tween& Tween::setEase(Ease ease) {
    // Read at every update, so a change during play moves the value onto the new curve at once.
    if (const auto s = state_.lock()) s->ease = ease;
    return *this;
}

Tween& Tween::setLoops(int loops) {
    if (const auto s = state_.lock()) s->setLoops(loops);
    return *this;
}

} // namespace engine
