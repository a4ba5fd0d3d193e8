#pragma once

#include "engine/tween/Ease.h"

#include <memory>

namespace engine {

namespace detail {
class ValueTween;
}

// A handle to one tween, as made by the functions of Tweens.h.
//
// Usage rules:
// - A tween plays from the first tween update after it was made (the update follows the
//   frame hooks), on scaled game time: at time scale 0 it stands still.
// - It reads its start value when it first plays, and writes its end value exactly when
//   it ends. It is then finished and dropped.
// - It dies with the node or component whose state it changes: destroyed, the tween is
//   killed where it is, and nothing that follows it in a sequence runs.
// - The handle is safe to keep for ever: once the tween is finished or killed, or its scene
//   is gone, isActive() is false and every call does nothing.
// - Appended to a sequence (Sequence.h), the tween belongs to the sequence: it is active
//   while the sequence is, and killing it kills the sequence.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::ValueTween> state) : state_(std::move(state)) {}

    // True until the tween has finished or was killed.
    bool isActive() const;
    // Stops the tween where it is, without writing its end value. Harmless on a dead handle.
    void kill();

    // Easing of the value's progress; kDefaultEase unless set.
    Tween& setEase(Ease ease);
    // How many times it plays, each time from its start value again; -1 without end.
    // 0 and values below -1 play once. Takes effect on the next update.
    Tween& setLoops(int loops);

    const std::weak_ptr<detail::ValueTween>& state() const { return state_; }

private:
    std::weak_ptr<detail::ValueTween> state_;
};

} // namespace engine
