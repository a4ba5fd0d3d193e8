#include "engine/tween/TweenState.h"

#include <algorithm>

namespace engine::detail {

namespace {
// A frame's time is a float; 30 frames of 1/60 s must end a 0.5 s tween, not leave it a
// rounding error short of its end.
constexpr double kSlack = 1e-6;
} // namespace

bool TweenState::isLive() const {
    if (nested) {
        const auto p = parent.lock();
        return p && p->isLive();
    }
    return !killed && !finished;
}

bool TweenState::isActive() const {
    if (nested) {
        const auto p = parent.lock();
        return p && p->isActive();
    }
    return !killed && !finished && targetsAlive();
}

void TweenState::kill() {
    killed = true;
    if (nested)
        if (const auto p = parent.lock()) p->killed = true;
}

bool TweenState::endLoop() {
    ++loopsDone_;
    return loops >= 0 && loopsDone_ >= loops;
}

ValueTween::ValueTween(ObjectId owner, float duration, Ease e, std::function<void()> begin,
                       std::function<void(float)> apply)
    : ease(e), owner_(owner), duration_(std::max(0.0f, duration)), begin_(std::move(begin)),
      apply_(std::move(apply)) {}

double ValueTween::advance(double dt) {
    if (!started) {
        started = true;
        begin_();
    }
    elapsed_ += dt;
    while (elapsed_ + kSlack >= duration_) {
        apply_(1.0f);
        const double left = std::max(0.0, elapsed_ - duration_);
        if (endLoop()) return left;
        // An endless loop of no length ends once per update instead of spinning.
        if (duration_ <= 0.0) return -1.0;
        elapsed_ = left;
    }
    apply_(applyEase(ease, static_cast<float>(elapsed_ / duration_)));
    return -1.0;
}

bool SequenceState::targetsAlive() const {
    if (!Object::resolve(owner_)) return false;
    return std::all_of(items_.begin(), items_.end(),
                       [](const Item& i) { return !i.tween || i.tween->targetsAlive(); });
}

bool SequenceState::append(const std::shared_ptr<TweenState>& tween) {
    if (!tween || tween.get() == this || tween->started || tween->nested || !tween->isLive()) return false;
    tween->nested = true;
    tween->parent = shared_from_this();
    items_.push_back({tween, {}});
    return true;
}

void SequenceState::appendCallback(std::function<void()> callback) { items_.push_back({nullptr, std::move(callback)}); }

void SequenceState::restartItems() {
    // Last to first, so that where several tweens change one value the first one's start wins.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->tween) it->tween->rewind();
    current_ = 0;
}

void SequenceState::rewind() {
    restartItems();
    loopsDone_ = 0;
}

double SequenceState::advance(double dt) {
    started = true;
    double left = dt;
    for (;;) {
        bool tookTime = false;
        while (current_ < items_.size()) {
            // A callback may have killed this sequence or destroyed what it moves.
            if (killed) return -1.0;
            if (!targetsAlive()) {
                killed = true;
                return -1.0;
            }
            if (!items_[current_].tween) {
                // Copied and counted first: the callback may append to this sequence.
                const auto callback = items_[current_++].callback;
                if (callback) callback();
                continue;
            }
            const auto tween = items_[current_].tween;
            const double rest = tween->advance(left);
            if (rest < 0.0) return -1.0;
            tookTime = tookTime || rest < left;
            left = rest;
            ++current_;
        }
        if (killed) return -1.0;
        if (endLoop()) return left;
        restartItems();
        // An endless loop of no length ends once per update instead of spinning.
        if (!tookTime) return -1.0;
    }
}

} // namespace engine::detail
