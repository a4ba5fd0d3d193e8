#pragma once

#include "common/Quat.h"
#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"

#include <cstdint>

namespace engine {
class Animator;
}

namespace game {

// What the two throwers of a path battle share: the axe in the hand, the bobbing while
// standing at a point, the throw and the reload, and the curved travel to the next point.
// PlayerMoveController throws on a tap, EnemyMoveController on a random countdown; each
// runs these steps from its own hooks.
//
// The thrower's object is expected to have no parent: the travel tweens its local position
// through points taken in world coordinates.
class PathMover : public engine::Component {
public:
    // Throw state: 0 = armed, 1 = a throw was asked for, 2 = thrown, the reload is counted.
    std::int32_t isCheck = 0;
    // Not read by the game.
    std::int32_t Phase = 0;
    // World position taken at start and at every arrival.
    common::Vec3 iniPos;
    // The point in the hand where the axe is held.
    engine::Ref<engine::Node> Firepoint;
    // The axe in the hand, or the one thrown last until the next is made.
    engine::Ref<engine::Node> temp;
    // Ten times the rise since the previous standing step, or 1 when falling; not read.
    float upSpeed = 0.0f;
    // The height at the previous standing step.
    float prePos = 0.0f;
    // Physics steps counted since the throw (travelling steps not counted).
    std::int32_t buffer = 0;
    // Firepoint's world rotation at start; not read.
    common::Quat iniAxeRot;
    // The animator on the same object, with the boolean "isThrow".
    engine::Ref<engine::Animator> animCon;
    // 1 while travelling along a path.
    std::int32_t isMove = 0;
    // The bobbing loop or the travel, whichever runs. A live handle, not a scene value.
    engine::Sequence seq;
    // The point travelled to last.
    engine::Ref<engine::Node> next;

    static constexpr const char* kWeaponResource = "Weapon";
    // The bobbing's first top is this absolute height, wherever the thrower starts.
    static constexpr float kFirstBobTop = 4.0f;
    static constexpr float kBobRise = 4.0f;
    static constexpr float kBobHalfSeconds = 0.85f;
    static constexpr float kTravelSeconds = 1.7f;
    static constexpr float kTravelArc = 6.0f;
    static constexpr float kTravelApproach = 4.0f;
    static constexpr int kPathResolution = 10;
    static constexpr std::int32_t kThrowAnimationSteps = 10;
    static constexpr std::int32_t kReloadSteps = 30;

    void fields(engine::FieldVisitor& v) override;

    // Starts the travel to point `i` and returns at once; a travel under way is cut off
    // and the new one starts from where the thrower is. An absent point is ignored.
    void MoveNext(engine::Node* i);

protected:
    // The start hook's steps after the thrower's own: animator, rotations, first axe,
    // bobbing.
    void startStanding();
    // Standing bookkeeping of the height.
    void measureRise();
    // Throw steps: free the axe on the thrower's line, push it, start its flight.
    void releaseAxe();
    void pushAxe(common::Vec3 upImpulse, common::Vec3 forwardImpulse);
    void fireAxe();
    void countReload();
    // Travel start (1) and arrival (0), for a follower that must know.
    virtual void followerMoving(std::int32_t moving);

private:
    void arm();
    void bob(float top, float bottom);
    void arrive();
    void setThrowing(bool on);
};

} // namespace game
