#pragma once

// Making tweens. Each function starts a tween at once (it plays from the next tween update;
// see Tween.h for the rules every tween follows) and returns its handle. Durations are
// seconds of scaled game time; a negative duration counts as 0, which ends the tween on
// its first update.

#include "common/Vec3.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <vector>

namespace engine {

class Component;
class Node;

namespace tween {

// The node's world height to `worldY`; its world x and z stay as they are at each update.
Tween moveY(Node& node, float worldY, float duration);

// The node's local scale to `scale`.
Tween scaleTo(Node& node, common::Vec3 scale, float duration);

// The local scale swings about its rest value (the scale when the punch starts) and settles
// back on it exactly: first towards rest + punch, then `vibrato` swings in all (at least
// 1), alternately towards the punch and away from it, shrinking evenly to nothing.
// `elasticity` (0..1) is how far a swing away from the punch goes, as a share of the swing
// towards it: 1 as far, 0 never past rest. A new punch of the same node first puts the
// scale back at rest, so that punches in quick succession do not drift the scale.
// Its progress is linear (setEase changes the pace of the swings).
Tween punchScale(Node& node, common::Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// The node's local position along a Catmull-Rom curve through `points`, in full 3D, with
// `resolution` subdivisions per segment for measuring its length. The curve starts at the
// node's local position when the tween starts: that position is put in front of the
// points unless the first point already is it. The node travels the curve at an even
// speed (before easing), so a short segment takes less time than a long one. The rotation
// is left alone.
Tween localPath(Node& node, std::vector<common::Vec3> points, float duration, int resolution = 10);

// Any float by getter and setter: a UI element's anchored height, a graphic's alpha.
// `owner` is the component (or node) whose state the setter writes: the tween dies with it,
// and get and set are never called after that.
Tween floatTo(Component& owner, std::function<float()> get, std::function<void(float)> set, float end,
              float duration);
Tween floatTo(Node& owner, std::function<float()> get, std::function<void(float)> set, float end, float duration);

// An empty sequence that dies with `owner`. Owned by the component whose methods its
// callbacks call, it can never call one that is gone, even when only the component is
// destroyed.
Sequence sequence(Component& owner);
Sequence sequence(Node& owner);

} // namespace tween
} // namespace engine
