/*
 * Makes the tweens and sequences that game code asks for and hands them to the scene's
 * TweenSystem. Each tween is a pair of functions: one reads the start value when the tween first
 * plays, the other writes the value for a given progress. The two share what was read through a
 * shared_ptr, since they are stored apart. The owner's id decides how long the tween lives.
 */
#include "engine/tween/Tweens.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::tween {

using common::Vec3;

namespace {

constexpr float kPi = 3.14159265f;

// The end value itself at t = 1, not a value a rounding error off it.
float lerp(float a, float b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return t >= 1.0f ? b : a + (b - a) * t; }

Tween start(Scene& scene, ObjectId owner, float duration, std::function<void()> begin,
            std::function<void(float)> apply, Ease ease = kDefaultEase) {
    auto state = std::make_shared<detail::ValueTween>(owner, duration, ease, std::move(begin), std::move(apply));
    // The system's list holds the owning pointer; the returned handle is only weak, so a caller
    // may ignore it.
    scene.system<TweenSystem>().add(state);
    return Tween(state);
}

// The punch's share at progress t: `vibrato` half waves under a straight fall to 0.
float punchShape(float t, int vibrato, float elasticity) {
    if (t >= 1.0f) return 0.0f;
    // With vibrato 2 and elasticity 0.5, t = 0.25 gives 1 * 0.75 = 0.75, and t = 0.75 gives -1 *
    // 0.25, which elasticity halves to -0.125.
    const float wave = std::sin(kPi * static_cast<float>(vibrato) * t) * (1.0f - t);
    return wave < 0.0f ? wave * elasticity : wave;
}

} // namespace

// Tweens hold their node by pointer: they are only ever applied while the node's handle
// still resolves (TweenState::targetsAlive), so the pointer is good whenever it is used.

Tween moveY(Node& node, float worldY, float duration) {
    Node* n = &node;
    auto from = std::make_shared<float>(0.0f);
    return start(
        node.scene(), node.id(), duration, [n, from] { *from = n->position().y; },
        [n, from, worldY](float t) {
            // The position is read afresh at every update and only y replaced, so x and z stay
            // free for other code to move meanwhile.
            Vec3 p = n->position();
            p.y = lerp(*from, worldY, t);
            n->setPosition(p);
        });
}

Tween scaleTo(Node& node, Vec3 scale, float duration) {
    Node* n = &node;
    auto from = std::make_shared<Vec3>();
    return start(
        node.scene(), node.id(), duration, [n, from] { *from = n->localScale(); },
        [n, from, scale](float t) { n->setLocalScale(lerp(*from, scale, t)); });
}

Tween punchScale(Node& node, Vec3 punch, float duration, int vibrato, float elasticity) {
    Node* n = &node;
    auto rest = std::make_shared<Vec3>();
    // At 0 the sine would stay 0 and the punch would not show.
    vibrato = std::max(1, vibrato);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    auto& system = node.scene().system<TweenSystem>();
    // Must come before start(), which puts the new punch in the same list: once marked as a punch
    // it would be settled as well. Older punches are back at rest before this one reads its rest
    // scale.
    system.settlePunches(node.id());
    Tween t = start(
        node.scene(), node.id(), duration, [n, rest] { *rest = n->localScale(); },
        [n, rest, punch, vibrato, elasticity](float p) {
            n->setLocalScale(p >= 1.0f ? *rest : *rest + punch * punchShape(p, vibrato, elasticity));
        },
        Ease::Linear);
    // The lock cannot fail here, as the system's list has just taken a share of the state.
    t.state().lock()->isPunch = true;
    return t;
}

Tween localPath(Node& node, std::vector<Vec3> points, float duration, int resolution) {
    Node* n = &node;
    // The curve is built only when the tween begins, because its first point depends on where the
    // node is then. The outer shared_ptr lets both functions reach it and keeps them copyable, as
    // std::function requires.
    auto path = std::make_shared<std::unique_ptr<CatmullRomPath>>();
    // Moving the points out is fine because begin runs once: later loops and rewinds leave the
    // tween marked as started.
    auto begin = [n, path, points = std::move(points), resolution]() mutable {
        const Vec3 here = n->localPosition();
        // Makes the path leave from where the node stands instead of jumping to the first point. A
        // node at (0, 0, 0) given only (2, 0, 0) travels a two-point path.
        if (points.empty() || Vec3::distance(points.front(), here) > 1e-4f) points.insert(points.begin(), here);
        *path = std::make_unique<CatmullRomPath>(std::move(points), resolution);
    };
    return start(node.scene(), node.id(), duration, std::move(begin),
                 [n, path](float t) { n->setLocalPosition((*path)->at(t)); });
}

namespace {
Tween floatTween(Scene& scene, ObjectId owner, std::function<float()> get, std::function<void(float)> set, float end,
                 float duration) {
    auto from = std::make_shared<float>(0.0f);
    // Without a getter the value starts from 0; without a setter the tween just takes up its time.
    return start(
        scene, owner, duration, [get = std::move(get), from] { *from = get ? get() : 0.0f; },
        [set = std::move(set), from, end](float t) {
            if (set) set(lerp(*from, end, t));
        });
}
} // namespace

// Tied to the component's own id, so neither function is called once the component is destroyed,
// even if its node lives on.
Tween floatTo(Component& owner, std::function<float()> get, std::function<void(float)> set, float end,
              float duration) {
    return floatTween(owner.scene(), owner.id(), std::move(get), std::move(set), end, duration);
}

Tween floatTo(Node& owner, std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return floatTween(owner.scene(), owner.id(), std::move(get), std::move(set), end, duration);
}

namespace {
// The sequence is in the playing list while still empty. Set to play once, it would finish at its
// first update with nothing in it, and later appends would be ignored, so fill it before then.
Sequence startSequence(Scene& scene, ObjectId owner) {
    auto state = std::make_shared<detail::SequenceState>(owner);
    scene.system<TweenSystem>().add(state);
    return Sequence(state);
}
} // namespace

Sequence sequence(Component& owner) { return startSequence(owner.scene(), owner.id()); }

Sequence sequence(Node& owner) { return startSequence(owner.scene(), owner.id()); }

} // namespace engine::tween
