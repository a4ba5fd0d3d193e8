/*
 * Forwards each call on a sequence handle to the state behind it, held weakly, so that a call does
 * nothing once that state is gone.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenState.h"

namespace engine {

Sequence& Sequence::append(const Tween& tween) {
    const auto s = state_.lock();
    if (!s || !s->isLive()) return *this;
    // An empty or expired tween handle locks to null, which is refused with the same warning.
    if (!s->append(tween.state().lock()))
        logWarning("a tween that has begun to play, is dead or is in a sequence cannot be appended to a sequence");
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    if (const auto s = state_.lock(); s && s->isLive()) s->appendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::setLoops(int loops) {
    if (const auto s = state_.lock()) s->setLoops(loops);
    return *this;
}

bool Sequence::isActive() const {
    const auto s = state_.lock();
    return s && s->isActive();
}

void Sequence::kill() {
    if (const auto s = state_.lock()) s->kill();
}

} // namespace engine
