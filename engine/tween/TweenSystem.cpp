/*
 * Keeps the list of playing tweens and sequences, advances each by the frame's time, then drops
 * those that ended, died or joined a sequence.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/tween/TweenState.h"

#include <algorithm>

namespace engine {

void TweenSystem::add(std::shared_ptr<detail::TweenState> tween) { playing_.push_back(std::move(tween)); }

void TweenSystem::afterFrame(float dt) {
    const std::size_t count = playing_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Held by copy: a callback may add tweens and so move the list.
        const auto tween = playing_[i];
        // A nested tween is advanced by its sequence; playing it here too would run it twice as
        // fast.
        if (tween->nested || !tween->isLive()) continue;
        if (!tween->targetsAlive()) {
            tween->killed = true;
            continue;
        }
        if (tween->advance(dt) >= 0.0) tween->finished = true;
    }
    dropDead();
}

void TweenSystem::dropDead() {
    std::erase_if(playing_, [](const auto& t) { return t->nested || !t->isLive() || !t->targetsAlive(); });
}

void TweenSystem::settlePunches(ObjectId owner) {
    for (const auto& t : playing_) {
        auto* v = dynamic_cast<detail::ValueTween*>(t.get());
        if (!v || !v->isPunch || v->owner() != owner || v->nested || !v->isLive()) continue;
        // A punch that has not started has not read its rest value, so there is nothing right to
        // write back.
        if (v->started && v->targetsAlive()) v->applyEnd();
        v->killed = true;
    }
}

std::size_t TweenSystem::playingCount() const {
    return static_cast<std::size_t>(
        std::count_if(playing_.begin(), playing_.end(), [](const auto& t) { return !t->nested && t->isLive(); }));
}

} // namespace engine
