/*
 * Keeps a number within a range and shows it through the horizontal anchors of two rect
 * transforms. A press or drag becomes a fraction of the rectangle's width, then a value, and ends
 * in setValue, which stores it, moves the visuals and raises the event. Enabling clamps and
 * redraws without that event.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
const auto reg = registerComponent<Slider>("Slider");
} // namespace

void Slider::fields(FieldVisitor& v) {
    v.field("minValue", minValue);
    v.field("maxValue", maxValue);
    v.field("wholeNumbers", wholeNumbers);
    v.field("value", value_);
    v.field("fillRect", fillRect);
    v.field("handleRect", handleRect);
    v.field("onValueChanged", onValueChanged);
}

void Slider::onEnable() {
    // A scene value outside the range is taken in quietly; nothing has listened yet.
    value_ = clampValue(value_);
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // Ordering the bounds lets a reversed range work, as std::clamp needs lo <= hi.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    const float next = clampValue(v);
    // Compared after clamping, so dragging on past an end raises no further events.
    if (next == value_) return;
    value_ = next;
    updateVisuals();
    onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // A reversed range still maps minValue to 0: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::updateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->setAnchorMin({0.0f, fill->anchorMin().y});
        fill->setAnchorMax({t, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect.get()) {
        // Equal x anchors keep the handle's width fixed by its sizeOffset.
        handle->setAnchorMin({t, handle->anchorMin().y});
        handle->setAnchorMax({t, handle->anchorMax().y});
    }
}

void Slider::setFromScreen(common::Vec2 p) {
    const auto* rt = node().getComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->rect();
    if (r.width <= 0.0f) return;
    const common::Vec3 local = node().inverseTransformPoint({p.x, p.y, node().position().z});
    // r.x is the left edge relative to the pivot: with r.x = -100 and width 200, local x 50 gives
    // 0.75.
    setNormalizedValue((local.x - r.x) / r.width);
}

void Slider::onPointerDown(const PointerEvent& e) { setFromScreen(e.position); }

void Slider::onPointerDrag(const PointerEvent& e) { setFromScreen(e.position); }

} // namespace engine
