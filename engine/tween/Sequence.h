#pragma once

#include "engine/tween/Tween.h"

#include <functional>
#include <memory>

namespace engine {

namespace detail {
class SequenceState;
}

// A handle to tweens and callbacks played one after the other, made by tween::sequence().
// The rules of Tween.h hold for the whole sequence: it plays from the next tween update,
// dies with its owner (component or node) and with the target of any tween in it (no
// callback runs after that), and the handle is safe to keep.
//
//   seq = engine::tween::sequence(*this); // dies with this component
//   seq.append(engine::tween::moveY(node(), 4.0f, 0.85f));
//   seq.append(engine::tween::moveY(node(), low, 0.85f).setEase(engine::Ease::InSine));
//   seq.setLoops(-1);
class Sequence {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<detail::SequenceState> state) : state_(std::move(state)) {}

    // Plays `tween` after everything appended before. A tween that has begun to play, is
    // dead or is in a sequence already is refused with a log warning.
    Sequence& append(const Tween& tween);
    // Runs `callback` once everything appended before has ended, in every loop.
    Sequence& appendCallback(std::function<void()> callback);
    // How many times the sequence plays, each time restarting from its beginning with the
    // start values its tweens took the first time; -1 without end. 0 and values below -1
    // play once.
    Sequence& setLoops(int loops);

    bool isActive() const;
    // Stops the sequence where it is: no tween in it writes its end, no callback runs.
    // Harmless on a dead handle.
    void kill();

private:
    std::weak_ptr<detail::SequenceState> state_;
};

} // namespace engine
