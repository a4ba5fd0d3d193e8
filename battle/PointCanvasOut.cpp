/*
 * Launches three tweens on the label from the start hook, all with the same duration, and leaves
 * the motion to them; there is no per-frame code. Without a label nothing is launched, and without
 * a rect transform only the rise is left out.
 */
#include "battle/PointCanvasOut.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void PointCanvasOut::fields(engine::FieldVisitor& v) {
    v.field("count", count);
    v.field("point", point);
}

void PointCanvasOut::onStart() {
    engine::Text* label = point.get();
    if (!label) return;
    rise(*label);
    fade(*label);
    grow(*label);
}

void PointCanvasOut::rise(engine::Text& label) {
    engine::RectTransform* rect = label.rectTransform();
    if (!rect) return;
    // The end height is absolute: a label at y 300 climbs 70 to reach 370. The setter rereads x,
    // so only y changes.
    engine::tween::floatTo(
        *rect, [rect] { return rect->anchoredPosition().y; },
        [rect](float y) { rect->setAnchoredPosition({rect->anchoredPosition().x, y}); }, kRiseToY, kSeconds);
}

void PointCanvasOut::fade(engine::Text& label) {
    // The lambdas are called after this method returns, so they hold a copied pointer.
    engine::Text* target = &label;
    engine::tween::floatTo(
        label, [target] { return target->alpha(); }, [target](float a) { target->setAlpha(a); }, 0.0f, kSeconds);
}

void PointCanvasOut::grow(engine::Text& label) {
    engine::tween::scaleTo(label.node(), {kGrowTo, kGrowTo, kGrowTo}, kSeconds);
}

namespace {
const auto reg = engine::registerComponent<PointCanvasOut>("PointCanvasOut");
}

} // namespace game
