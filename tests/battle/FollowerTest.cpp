// Followers of a target and the finger hint, in a running scene with a real camera.

#include "support/ExpectNear.h"
#include "BattleFixture.h"

#include "battle/ChaserController.h"
#include "battle/FingerController.h"
#include "battle/NamePosition.h"

namespace {

using common::Vec3;

using testing_support::expectNear;

class FollowerTest : public BattleTest {
protected:
    void SetUp() override {
        load(R"({"nodes": [
          {"name": "Target", "position": [0, 1, 0]},
          {"name": "Chaser", "position": [2, 4, -5], "components": [{"type": "ChaserController", "target": "Target"}]},
          {"name": "Tag", "position": [0, 3, 0], "components": [{"type": "NamePosition", "target": "Target"}]},
          {"name": "Camera", "components": [{"type": "Camera"}]},
          {"name": "Hint", "position": [0, 0, 5], "components": [{"type": "FingerController", "Finger": "Hint/Picture"}],
           "children": [{"name": "Picture"}]}
        ]})");
        step();
        target = find("Target");
    }
    engine::Node* target = nullptr;
};

TEST_F(FollowerTest, ChaserKeepsItsHeightWhileTheTargetStandsAndFollowsItWhenItTravels) {
    engine::Node* chaser = find("Chaser");
    auto* cc = chaser->getComponent<game::ChaserController>();
    expectNear(cc->offset, {2, 3, -5});

    // Bobbing at a point: the height stays, and x does not creep away however long it runs.
    target->setPosition({0, 3, 0});
    steps(30);
    expectNear(chaser->position(), {2, 4, -5});

    // Travelling 10 further in z and 1 aside, up and down again.
    cc->isMove = 1;
    target->setPosition({1, 7, 10});
    step();
    expectNear(chaser->position(), {3, 10, 5});
    target->setPosition({1, 1, 10});
    step();
    cc->isMove = 0;
    target->setPosition({1, 5, 10});
    step();
    expectNear(chaser->position(), {3, 4, 5});
}

TEST_F(FollowerTest, NamePositionMovesWithItsTargetInTheSameFrame) {
    engine::Node* tag = find("Tag");
    target->setPosition(target->position() + Vec3{1, 2, 3});
    step();
    expectNear(tag->position(), {1, 5, 3});
}

TEST_F(FollowerTest, FingerHintSitsBesideTheTouchedPointWhileTheFingerIsDown) {
    engine::Node* hint = find("Hint");
    engine::Node* picture = find("Picture");
    EXPECT_FALSE(picture->isActiveSelf());

    // Down at the centre of the screen: the camera at the origin looks along +z, so the
    // point 10 in front is (0, 0, 10); the hint keeps its own z.
    rt.input().beginFrame();
    rt.input().pointerDown({540, 960});
    rt.frame(engine::Time::kFixedStep);
    step();
    EXPECT_TRUE(picture->isActiveSelf());
    expectNear(hint->position(), {0.35f, -2.0f, 5.0f});

    rt.input().beginFrame();
    rt.input().pointerUp();
    rt.frame(engine::Time::kFixedStep);
    step();
    EXPECT_FALSE(picture->isActiveSelf());

    rt.input().beginFrame();
    rt.input().pointerDown({540, 1920});
    rt.frame(engine::Time::kFixedStep);
    step();
    EXPECT_TRUE(picture->isActiveSelf());
    // The top edge of a 60 degree view, 10 in front: 10 * tan(30 degrees) up.
    expectNear(hint->position(), {0.35f, 10.0f * 0.57735027f - 2.0f, 5.0f});
}

} // namespace
