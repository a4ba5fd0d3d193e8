// The sound components in running scenes: where a sound is heard from, sources that play
// at start or on an event, and contacts that sound by how hard they are.

#include "engine/audio/Sound.h"
#include "engine/audio/SoundClips.h"
#include "engine/audio/SoundSource.h"
#include "engine/camera/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "render/TestScene.h"
#include "scene/TestAssets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testing_support::frame;

// One start of a sound as the audio reported it through the start listener. The step is the
// runtime's step count at that moment, so subtracting the fixture's loadedAt gives the steps
// between loading the scene and the sound.
struct Heard {
    std::string clip;
    engine::VoiceSettings settings;
    long long step;
};

// Runs every scene of a test in one runtime and records each start in heard. The clips are cleared
// through a static call before and after a test, so clips held there do not pass from one test to
// the next.
class SoundComponentsTest : public TestAssets {
protected:
    void SetUp() override {
        TestAssets::SetUp();
        engine::SoundClips::clear();
        // The tests judge what the components ask of the audio, the clip name and settings, rather
        // than mixed samples. The step count is read inside the callback because it has moved on
        // by the time a test looks at heard.
        rt.audio().setStartListener([this](const std::string& clip, const engine::VoiceSettings& s) {
            heard.push_back({clip, s, rt.time().stepCount});
        });
    }
    void TearDown() override {
        engine::SoundClips::clear();
        TestAssets::TearDown();
    }
    // Empties the record and notes the step count before loading. A test may load several scenes
    // into the same runtime, whose count is not reset here, so times have to be taken relative to
    // loadedAt.
    engine::Scene& load(const std::string& json) {
        heard.clear();
        loadedAt = rt.time().stepCount;
        return testing_support::loadScene(rt, json);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(rt);
    }
    // Looks among inactive nodes too, because the tests fetch nodes that are hidden at the time.
    // The result is dereferenced unchecked, so the name must exist in the current scene.
    engine::Node& node(const char* name) { return *rt.scene()->findIncludingInactive(name); }

    engine::Runtime rt;
    std::vector<Heard> heard;
    long long loadedAt = 0;
};

TEST_F(SoundComponentsTest, ASoundIsPannedToItsSideOfTheViewAndFadesBeyondTheNearDistance) {
    engine::Scene& scene = load(R"({"nodes": [
      {"name": "Eye", "position": [0, 2, -10], "rotation": [0, 30, 0], "components": [{"type": "Camera"}]}]})");
    const engine::Camera& eye = *node("Eye").getComponent<engine::Camera>();
    // The eye is turned by 30 degrees and stands away from the origin, so a placement worked out
    // from the world's axes instead of the camera's would miss the centre here.
    const common::Vec3 ahead = node("Eye").position() + node("Eye").forward() * 8.0f;
    const common::Vec3 side = node("Eye").right() * 4.0f;
    using P = engine::SoundPlacement;

    const P centre = P::at(scene, ahead);
    EXPECT_NEAR(centre.pan, 0.0f, 1e-5f);
    EXPECT_EQ(centre.gain, 1.0f);
    // Right is the right of the picture the camera draws.
    ASSERT_GT(eye.worldToScreenPoint(ahead + side).x, 540.0f);
    EXPECT_GT(P::at(scene, ahead + side).pan, 0.3f);
    EXPECT_LT(P::at(scene, ahead - side).pan, -0.3f);
    // A point straight to the right, with nothing of the way ahead, must reach the widest pan; 4
    // units to the side at 8 ahead only has to pass 0.3.
    EXPECT_NEAR(P::at(scene, node("Eye").position() + node("Eye").right() * 5.0f).pan, P::kWidestPan, 1e-5f);

    const common::Vec3 eyeAt = node("Eye").position();
    // Straight ahead the gain is exactly 1 at 8 units, half at 24, and at 500 it rests on
    // kFarthestGain.
    EXPECT_NEAR(P::at(scene, eyeAt + node("Eye").forward() * 24.0f).gain, 0.5f, 1e-5f);
    EXPECT_EQ(P::at(scene, eyeAt + node("Eye").forward() * 500.0f).gain, P::kFarthestGain);
}

TEST_F(SoundComponentsTest, ASourcePlaysAtStartOnItsEventAndALoopOnlyOnceAtATime) {
    // The knob's anchors run from 0 to 1 with no size offset, so it fills the canvas and a tap in
    // the picture lands on it. The hum has no playOnStart; its button's onClick reaches it by node
    // name, component and method.
    load(R"({"nodes": [
      {"name": "Banner", "active": false, "components": [
        {"type": "SoundSource", "clip": "Beep", "playOnStart": true, "spatial": false, "volume": 0.5}]},
      {"name": "Hum", "components": [{"type": "SoundSource", "clip": "Boop", "loop": true, "spatial": false}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Knob", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]},
          {"type": "Image"},
          {"type": "Button", "clickSound": "Beep",
           "onClick": [{"target": "Hum", "component": "SoundSource", "method": "Play"}]}]}]}]})");
    frames(5);
    EXPECT_TRUE(heard.empty()) << "a hidden source waits";
    // Shown, hidden and shown again, the banner must be heard once: the second showing is not
    // another start.
    node("Banner").setActive(true);
    frames(5);
    node("Banner").setActive(false);
    frames(5);
    node("Banner").setActive(true);
    frames(5);
    ASSERT_EQ(heard.size(), 1u) << "it starts once, when first shown";
    EXPECT_EQ(heard[0].clip, "Beep");
    EXPECT_EQ(heard[0].settings.gain, 0.5f);

    // A click: the button's work (the hum), then its own sound.
    auto click = [this] {
        // Press and release go into separate frames, and five more follow before the test looks at
        // what was heard.
        testing_support::frameWith(rt, [](engine::Input& in) { in.pointerDown({540, 960}); });
        testing_support::frameWith(rt, [](engine::Input& in) { in.pointerUp(); });
        frames(5);
    };
    // One start from the banner, then Boop and Beep from the first click and only Beep from the
    // second, make 4.
    click();
    click();
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[1].clip, "Boop");
    EXPECT_TRUE(heard[1].settings.loop);
    EXPECT_EQ(heard[2].clip, "Beep");
    EXPECT_EQ(heard[3].clip, "Beep") << "the hum goes on: a second Play starts no second hum";
    // Hidden, the loop stops; shown and played again, it starts anew.
    node("Hum").setActive(false);
    // No frame runs between hiding and showing, so hiding alone has to end the loop. The click
    // then adds Boop and Beep, 6 in all, which also shows that being shown again does not start
    // the hum by itself.
    node("Hum").setActive(true);
    click();
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[4].clip, "Boop");
}

TEST_F(SoundComponentsTest, AContactSoundsByHowHardItIsAndOnlyForTheOnesItListensTo) {
    struct Case {
        const char* name;
        float height;               // the ball's drop onto the ground
        int ballLayer;
        const char* ballTag;
        bool ballUnderTheGround;    // a part of the same object
        bool groundIsATrigger;
        bool ballIsATrigger;        // the ground only passes into the ball's zone
        // The scene's ContactSound has minSpeed 3 and fullSpeed 6. A fall of 0.3 ends at about
        // sqrt(2 * 9.81 * 0.3) = 2.4 units a second, below the minimum; a fall of 3 ends at about
        // 7.7, past full, so its level is 1.
        float level;                // 0 when silent
    } cases[] = {
        {"a soft touch", 0.3f, 3, "Ball", false, false, false, 0.0f},
        // Met at about 3.7 units a second, the last step's speed before the touch.
        {"a bump", 0.8f, 3, "Ball", false, false, false, 0.47f},
        {"a hard hit", 3.0f, 3, "Ball", false, false, false, 1.0f},
        {"another layer", 3.0f, 5, "Ball", false, false, false, 0.0f},
        {"another tag", 3.0f, 3, "Stone", false, false, false, 0.0f},
        {"its own part", 3.0f, 3, "Ball", true, false, false, 0.0f},
        {"through its trigger", 3.0f, 3, "Ball", false, true, false, 1.0f},
        {"into another's trigger", 3.0f, 3, "Ball", false, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ground's top is at y = 0 and the ball's radius is 0.25, so a centre at 0.25 + height
        // leaves a gap of exactly height under it.
        const std::string ball = std::string(R"({"name": "Ball", "layer": )") + std::to_string(c.ballLayer) +
                                 R"(, "tag": ")" + c.ballTag + R"(", "position": [0, )" +
                                 std::to_string(0.25f + c.height) + R"(, 0], "components": [
            {"type": "RigidBody", "mass": 1}, {"type": "SphereCollider", "radius": 0.25, "isTrigger": )" +
                                 (c.ballIsATrigger ? "true" : "false") + "}]}";
        // The ground's object is left without its closing brace, so that the load below can either
        // add the ball as its child or close it and put the ball beside it.
        const std::string ground = std::string(R"({"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [10, 1, 10], "isTrigger": )") +
                                   (c.groundIsATrigger ? "true" : "false") + R"(},
            {"type": "ContactSound", "clip": "Beep", "minSpeed": 3, "fullSpeed": 6, "layer": 3, "tag": "Ball"}])";
        load(R"({"nodes": [)" + ground + (c.ballUnderTheGround ? R"(, "children": [)" + ball + "]}" : "}, " + ball) +
             "]}");
        frames(120);
        if (c.level == 0.0f) {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        // Exactly one: neither a bounce nor lying on the ground within the 120 frames may sound
        // again.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_NEAR(heard[0].settings.gain, c.level, 0.03f);
        // It lands after sqrt(2 h / g) seconds.
        const float landing = std::sqrt(2.0f * c.height / 9.81f) / 0.02f;
        // Both sides are in steps of 0.02 s: a drop of 0.8 takes about 0.40 s or 20 steps, one of
        // 3 about 39. Two steps either way are allowed.
        EXPECT_NEAR(static_cast<float>(heard[0].step - loadedAt), landing, 2.0f);
    }
}

} // namespace
