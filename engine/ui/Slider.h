#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class RectTransform;

// A horizontal slider from `minValue` (left) to `maxValue` (right). Pressing or dragging
// on its rectangle sets the value from the pointer's x. `fillRect` stretches from the left
// to the value and `handleRect` stands at it. onValueChanged is raised with the new value
// whenever the value changes, from the pointer or from setValue.
class Slider final : public Component, public PointerDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers).
    void setValue(float v);
    // The value as 0..1 of the range; 0 when the range is empty.
    float normalizedValue() const;
    void setNormalizedValue(float t);

private:
    float clampValue(float v) const;
    void updateVisuals();
    void setFromScreen(common::Vec2 p);

    float value_ = 0.0f;
};

} // namespace engine
