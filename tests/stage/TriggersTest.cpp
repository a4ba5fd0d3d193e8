#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/TestScene.h"
#include "stage/FailController.h"
#include "stage/PlayerController.h"
#include "stage/SpikeHit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::frame;
using testing_support::loadScene;

// The player's controller with its cameras; `bodies` and `stage` add the player's bodies
// (children of "Player", on layer 3) and the stage objects.
std::string stageWith(const std::string& bodies, const std::string& stage) {
    return R"({"nodes": [
  {"name": "Cam1"}, {"name": "Cam2"}, {"name": "Cam3"},
  {"name": "Player", "components": [{"type": "PlayerController", "cam1": "Cam1", "cam2": "Cam2", "cam3": "Cam3"}],
   "children": [)" + bodies + R"(]},
  )" + stage + "]}";
}

std::string body(const std::string& name, const std::string& position, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "layer": 3, "position": )" + position +
           R"(, "components": [{"type": "RigidBody")" + extra + R"(}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
}

class TriggersTest : public ::testing::Test {
protected:
    engine::Scene& scene() { return *rt.scene(); }
    game::PlayerController& pc() { return *scene().find("Player")->getComponent<game::PlayerController>(); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) frame(rt);
    }
    std::vector<engine::Node*> skulls() {
        std::vector<engine::Node*> out;
        for (engine::Node* n : scene().roots())
            if (n->name() == "Skull") out.push_back(n);
        return out;
    }

    engine::Runtime rt;
};

TEST_F(TriggersTest, TheGoalClearsOnTheFirstTouchOfThePlayerOnly) {
    // A crate of another layer rests on one goal from the start; the player drops onto the other.
    loadScene(rt, stageWith(body("Body", "[0, 3, 0]"),
                            R"({"name": "GoalA", "position": [5, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 1, 2]}, {"type": "GoalController"}]},
  {"name": "Crate", "position": [5, 0.76, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
  {"name": "GoalB", "components": [{"type": "BoxCollider", "size": [2, 1, 2]}, {"type": "GoalController"}]})"));
    run(20);
    EXPECT_EQ(pc().isGoal, 0);
    run(60);
    EXPECT_GE(pc().isGoal, 1);
    EXPECT_EQ(rt.analytics().events().back(), "Clear_Stage1");
}

TEST_F(TriggersTest, AFallZoneLeavesASkullOnThePlayersBoxAndFailsOnce) {
    struct Case {
        const char* name;
        bool clearedBefore;
        std::vector<std::string> events;
    } cases[] = {
        {"running", false, {"Start_Stage1", "FailFall_Stage1"}},
        {"after the clear", true, {"Start_Stage1", "Clear_Stage1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zone's centre lies off to the side and below; a crate of another layer falls
        // into a second zone first and changes nothing; a second body of the player falls in
        // later and changes nothing either: the zone has fired.
        loadScene(rt, stageWith(body("Body", "[0, 0, 0]") + "," + body("Later", "[-1.5, 2, 0]"),
                                R"({"name": "Zone", "position": [2, -3, 0], "components": [{"type": "BoxCollider", "size": [8, 2, 8], "isTrigger": true}, {"type": "FailController"}]},
  {"name": "OtherZone", "position": [20, -3, 0], "components": [{"type": "BoxCollider", "size": [4, 2, 4], "isTrigger": true}, {"type": "FailController"}]},
  {"name": "Crate", "position": [20, -1.5, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})"));
        frame(rt);
        if (c.clearedBefore) pc().GoalStage();
        run(60);
        ASSERT_LT(scene().find("Later")->position().y, -2.5f) << "the second body is in the zone";
        EXPECT_EQ(scene().find("OtherZone")->getComponent<game::FailController>()->isDead, 0);
        EXPECT_EQ(scene().find("Zone")->getComponent<game::FailController>()->isDead, 1);
        ASSERT_EQ(skulls().size(), 1u);
        // On the body's box: its right face (x 0.25), near the zone's top (y -2), not at the zone.
        const common::Vec3 at = skulls()[0]->position();
        EXPECT_NEAR(at.x, 0.25f, 1e-3f);
        EXPECT_NEAR(at.y, -2.0f, 0.3f);
        EXPECT_NEAR(at.z, 0.0f, 1e-3f);
        EXPECT_EQ(rt.analytics().events(), c.events);
        if (c.clearedBefore) EXPECT_EQ(pc().isDead, 0);
        else EXPECT_GT(pc().isDead, 30);
        rt.analytics() = engine::Analytics();
    }
}

TEST_F(TriggersTest, SpikesThrowThemselvesBackAndPunchOnceButOnlyTheFirstFails) {
    // Bodies of the player, of a gram each and without gravity, glide into two spikes of 1 kg,
    // the second later; a third body meets the first spike again after it was thrown. The
    // bodies are too light to move a spike: what moves it is its own push.
    // Balls touch the spikes' faces at one point each, on the line through their middles.
    auto ball = [](const std::string& name, const std::string& position) {
        return R"({"name": ")" + name + R"(", "layer": 3, "position": )" + position +
               R"(, "components": [{"type": "RigidBody", "useGravity": false, "mass": 0.001}, {"type": "SphereCollider", "radius": 0.25}]})";
    };
    loadScene(rt, stageWith(ball("BodyA", "[0, 0, 0]") + "," + ball("BodyB", "[0, 0, 10]") + "," + ball("BodyC", "[8, 0, 0]"),
                            R"({"name": "SpikeA", "position": [1.5, 0, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "SpikeHit"}]},
  {"name": "SpikeB", "position": [3.5, 0, 10], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "SpikeHit"}]})"));
    frame(rt);
    scene().find("BodyA")->getComponent<engine::RigidBody>()->setVelocity({4, 0, 0});
    scene().find("BodyB")->getComponent<engine::RigidBody>()->setVelocity({4, 0, 0});
    scene().find("BodyC")->getComponent<engine::RigidBody>()->setVelocity({-4, 0, 0});

    float largestScale[2] = {1, 1}, smallestScale[2] = {1, 1};
    int swings[2] = {0, 0}; // frames in which a spike's scale left its rest after being back at it
    int turns[2] = {0, 0};  // changes between above and below its rest
    bool atRest[2] = {true, true};
    float lastOffset[2] = {0, 0};
    for (int f = 0; f < 90; ++f) {
        frame(rt);
        for (int i = 0; i < 2; ++i) {
            // The punch swells every axis alike: the least of the three stands for all.
            const common::Vec3 scale = scene().find(i ? "SpikeB" : "SpikeA")->localScale();
            const float x = std::min({scale.x, scale.y, scale.z});
            largestScale[i] = std::max(largestScale[i], x);
            smallestScale[i] = std::min(smallestScale[i], scale.x);
            if (atRest[i] && x != 1.0f) ++swings[i];
            atRest[i] = x == 1.0f;
            const float offset = scale.x - 1.0f;
            if (offset * lastOffset[i] < 0.0f) ++turns[i];
            if (offset != 0.0f) lastOffset[i] = offset;
        }
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i ? "SpikeB" : "SpikeA");
        engine::Node* spike = scene().find(i ? "SpikeB" : "SpikeA");
        EXPECT_EQ(spike->getComponent<game::SpikeHit>()->die, 1);
        // Thrown straight away from the touch on its left side by an impulse of 10.
        const common::Vec3 v = spike->getComponent<engine::RigidBody>()->velocity();
        EXPECT_NEAR(v.x, 10.0f, 0.1f);
        EXPECT_NEAR(v.y, 0.0f, 0.05f);
        EXPECT_NEAR(v.z, 0.0f, 0.05f);
        // A punch of 0.6 on every axis, once, settled back on the rest scale: ten half
        // waves in 0.3 s, swinging as far below the rest as above it.
        EXPECT_GT(largestScale[i], 1.45f);
        EXPECT_LT(largestScale[i], 1.61f);
        EXPECT_LT(smallestScale[i], 0.65f);
        EXPECT_GE(turns[i], 7);
        EXPECT_EQ(swings[i], 1);
        EXPECT_EQ(spike->localScale(), common::Vec3::one());
    }
    EXPECT_GT(scene().find("BodyC")->getComponent<engine::RigidBody>()->velocity().x, 0.0f)
        << "the third body met the thrown spike and bounced off it";
    EXPECT_EQ(rt.analytics().events(), (std::vector<std::string>{"Start_Stage1", "FailHit_Stage1"}));
    EXPECT_FALSE(scene().findIncludingInactive("Cam1")->isActiveSelf());
    EXPECT_TRUE(scene().findIncludingInactive("Cam3")->isActiveSelf());
}

TEST_F(TriggersTest, WithoutThePlayersControllerTheTriggersStillDoTheirOwnPart) {
    // No node is named "Player": the fall zone still leaves its skull and the spike, which has
    // no body to push, still punches; a goal touched by the layer-3 crate is no trouble.
    loadScene(rt, R"({"nodes": [
  {"name": "Zone", "position": [0, -3, 0], "components": [{"type": "BoxCollider", "size": [4, 2, 4], "isTrigger": true}, {"type": "FailController"}]},
  {"name": "Faller", "layer": 3, "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
  {"name": "Spike", "position": [5, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "SpikeHit"}]},
  {"name": "Dropper", "layer": 3, "position": [5, 2, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
  {"name": "Goal", "position": [10, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "GoalController"}]},
  {"name": "Crate", "layer": 3, "position": [10, 2, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]})");
    float largestScale = 1;
    for (int i = 0; i < 60; ++i) {
        frame(rt);
        largestScale = std::max(largestScale, scene().find("Spike")->localScale().x);
    }
    EXPECT_EQ(scene().find("Zone")->getComponent<game::FailController>()->isDead, 1);
    EXPECT_EQ(skulls().size(), 1u);
    EXPECT_EQ(scene().find("Spike")->getComponent<game::SpikeHit>()->die, 1);
    EXPECT_GT(largestScale, 1.2f);
    EXPECT_TRUE(rt.analytics().events().empty());
}

TEST_F(TriggersTest, TheEndMarkerSwitchesCamerasWhenItComesIntoView) {
    loadScene(rt, stageWith(body("Body", "[0, 0, 0]", R"(, "isKinematic": true)"),
                            R"({"name": "View", "components": [{"type": "Camera"}]},
  {"name": "Marker", "position": [0, 0, -10], "components": [{"type": "MeshHolder", "mesh": "cube"}, {"type": "MeshRenderer"}, {"type": "VisibleCheck", "pc": "Player"}]})"));
    run(3);
    EXPECT_TRUE(scene().find("Cam1")->isActiveSelf());
    scene().find("View")->setEulerAngles({0, 180, 0});
    run(2);
    EXPECT_FALSE(scene().findIncludingInactive("Cam1")->isActiveSelf());
    EXPECT_TRUE(scene().findIncludingInactive("Cam2")->isActiveSelf());
}

} // namespace
