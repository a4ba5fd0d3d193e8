/*
 * Drives a button and a slider with pointer input in a running scene and compares the control's
 * state with what a listener collected. The fixture loads the scene and runs one frame before any
 * input; after that each down, move and up takes a frame of its own. Positions are screen pixels
 * with y pointing up, on a canvas of 1080 x 1920.
 */
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "render/TestScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using common::Vec2;

// Stands in for the game's listeners: a method without arguments bound to a button and
// one with the value bound to a slider.
class ControlListener final : public engine::Component {
public:
    int clicks = 0;
    std::vector<float> values;
    void Clicked() { ++clicks; }
    void ValueChanged(float v) { values.push_back(v); }
};
// These names are the ones the onClick and onValueChanged entries in kScene refer to, so a rename
// has to be made in both places.
const auto reg = engine::registerComponent<ControlListener>("TestControlListener")
                     .method("Clicked", &ControlListener::Clicked)
                     .method("ValueChanged", &ControlListener::ValueChanged);

// A button 200 x 100 at the centre; a slider 1000 wide along the bottom with a fill and a
// handle, from 0 to 255.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Listener", "components": [{"type": "TestControlListener"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Button", "components": [
      {"type": "RectTransform", "sizeOffset": [200, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Listener", "component": "TestControlListener", "method": "Clicked"}]}],
     "children": [{"name": "Caption", "components": [
      {"type": "RectTransform", "sizeOffset": [180, 80]}, {"type": "Text", "text": "Next"}]}]},
    {"name": "Slider", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 100],
       "sizeOffset": [1000, 40]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 255, "value": 51, "fillRect": "Slider/Fill", "handleRect": "Slider/Handle",
       "onValueChanged": [{"target": "Listener", "component": "TestControlListener", "method": "ValueChanged"}]}],
     "children": [
      {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeOffset": [0, 0]}]},
      {"name": "Handle", "components": [{"type": "RectTransform", "sizeOffset": [40, 60]}]}]}
  ]}
]})";

class ControlsTest : public ::testing::Test {
protected:
    // listener and slider point into the scene that rt holds, so they are usable only while that
    // scene stays loaded.
    void SetUp() override {
        testing_support::loadScene(rt, kScene);
        listener = rt.scene()->find("Listener")->getComponent<ControlListener>();
        slider = rt.scene()->find("Slider")->getComponent<engine::Slider>();
        testing_support::frame(rt);
    }
    void down(Vec2 p) { testing_support::frameWith(rt, [&](engine::Input& in) { in.pointerDown(p); }); }
    void move(Vec2 p) { testing_support::frameWith(rt, [&](engine::Input& in) { in.pointerMove(p); }); }
    void up() { testing_support::frameWith(rt, [](engine::Input& in) { in.pointerUp(); }); }
    engine::Runtime rt;
    ControlListener* listener = nullptr;
    engine::Slider* slider = nullptr;
};

TEST_F(ControlsTest, AButtonClicksWhenAPressOnItIsReleasedOverIt) {
    // The button covers x 440..640 and y 910..1010, and its caption lies wholly inside it, so the
    // centre hits both.
    down({540, 960}); // on the caption, which passes the pointer to the button
    up();
    EXPECT_EQ(listener->clicks, 1);

    down({540, 960});
    // (900, 300) is outside the button and also above the slider, so neither control is under the
    // pointer there.
    move({900, 300});
    up();
    EXPECT_EQ(listener->clicks, 1) << "dragged off before the release";

    down({900, 300});
    move({540, 960});
    up();
    EXPECT_EQ(listener->clicks, 1) << "pressed elsewhere";
}

TEST_F(ControlsTest, ASliderFollowsThePressAndTheDragAndReportsEachChange) {
    EXPECT_FLOAT_EQ(slider->value(), 51.0f);
    EXPECT_TRUE(listener->values.empty()) << "the scene's value is no change";
    // The slider spans x 40..1040.
    down({240, 100});
    // (240 - 40) / 1000 = 0.2, and 0.2 * 255 = 51, so the press changes nothing and must not be
    // reported.
    EXPECT_FLOAT_EQ(slider->value(), 51.0f) << "0.2 of the way is the value it had";
    // Halfway along gives 127.5. At y = 130 the pointer is above the slider's own 80..120 band, so
    // this also checks that a drag goes on after leaving it.
    move({540, 130});
    // Far past the right end, the value stops at the maximum of 255. The release that follows
    // changes nothing and adds no report.
    move({2000, 130});
    up();
    EXPECT_EQ(listener->values, (std::vector<float>{127.5f, 255.0f}));

    auto* handle = rt.scene()->find("Handle")->getComponent<engine::RectTransform>();
    auto* fill = rt.scene()->find("Fill")->getComponent<engine::RectTransform>();
    // At the maximum the handle's centre sits on the right end, 40 + 1000, and the fill spans the
    // full width.
    EXPECT_NEAR(handle->worldPosition().x, 1040.0f, 0.01f);
    EXPECT_NEAR(fill->worldRect().width, 1000.0f, 0.01f);

    // A value set from code is held to the range as well: -20 becomes 0. Handle and fill must
    // follow at once, as no frame runs before they are read.
    slider->setValue(-20.0f);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_NEAR(handle->worldPosition().x, 40.0f, 0.01f);
    EXPECT_NEAR(fill->worldRect().width, 0.0f, 0.01f);
    // With whole numbers on, 100.4 becomes 100. The listener's last entry shows that setting a
    // value from code is reported too, after rounding.
    slider->wholeNumbers = true;
    slider->setValue(100.4f);
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    EXPECT_EQ(listener->values.back(), 100.0f);
}

} // namespace
