#pragma once

// The tweens themselves, behind the handles of Tween.h and Sequence.h. Only the tween
// library includes this header.

#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::detail {

class SequenceState;

// Something that plays over time: one tween of a value, or a sequence of them.
class TweenState {
public:
    virtual ~TweenState() = default;

    // Plays `dt` more seconds. Returns the time left over once the last loop has ended
    // (>= 0: finished), or a negative value while it plays on.
    virtual double advance(double dt) = 0;
    // Back to the start of its first loop, keeping the start values it took.
    virtual void rewind() = 0;
    // False once what it changes is gone: then it is killed without callbacks.
    virtual bool targetsAlive() const = 0;

    // Not killed or finished (in a sequence: the sequence is not).
    bool isLive() const;
    // Live, and what it changes is still there.
    bool isActive() const;
    // Kills this one, or the sequence that holds it.
    void kill();
    // -1 plays without end; 0 and values below -1 play once.
    void setLoops(int n) { loops = n == -1 || n >= 1 ? n : 1; }

    bool killed = false;
    bool finished = false;
    bool started = false;
    int loops = 1; // how many times it plays; -1 without end
    bool nested = false; // in a sequence, which plays it
    std::weak_ptr<SequenceState> parent;

protected:
    // Counts one loop done; true when that was the last one.
    bool endLoop();
    int loopsDone_ = 0;
};

// A tween of one value between the start value it reads when it first plays and its end.
class ValueTween final : public TweenState {
public:
    // `owner` is the node or component whose state `apply` writes.
    ValueTween(ObjectId owner, float duration, Ease ease, std::function<void()> begin,
               std::function<void(float)> apply);

    double advance(double dt) override;
    void rewind() override { elapsed_ = 0.0; loopsDone_ = 0; }
    bool targetsAlive() const override { return Object::resolve(owner_) != nullptr; }

    // Puts the value where the tween ends, at once.
    void applyEnd() { apply_(1.0f); }
    ObjectId owner() const { return owner_; }

    Ease ease;
    // Set on punches, so that a newer punch of the same target can settle an older one.
    bool isPunch = false;

private:
    ObjectId owner_;
    double duration_;
    double elapsed_ = 0.0;
    std::function<void()> begin_;
    std::function<void(float)> apply_; // the eased progress, 0..1
};

// Tweens and callbacks played one after the other.
class SequenceState final : public TweenState, public std::enable_shared_from_this<SequenceState> {
public:
    explicit SequenceState(ObjectId owner) : owner_(owner) {}

    double advance(double dt) override;
    void rewind() override;
    bool targetsAlive() const override;

    // False when the tween cannot join: it already plays, is dead or is in a sequence.
    bool append(const std::shared_ptr<TweenState>& tween);
    void appendCallback(std::function<void()> callback);

private:
    struct Item {
        std::shared_ptr<TweenState> tween; // or, when null, the callback
        std::function<void()> callback;
    };

    void restartItems();

    ObjectId owner_;
    std::vector<Item> items_;
    std::size_t current_ = 0;
};

} // namespace engine::detail
