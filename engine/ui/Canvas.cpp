#include "engine/ui/Canvas.h"

#include "engine/core/Runtime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace engine {

namespace {
const auto reg = registerComponent<Canvas>("Canvas");
} // namespace

void Canvas::fields(FieldVisitor& v) { v.field("sortingOrder", sortingOrder); }

void Canvas::onEnable() {
    placeOverScreen();
    scene().system<UISystem>().add(this);
}

void Canvas::onDisable() {
    if (auto* ui = scene().findSystem<UISystem>()) ui->remove(this);
}

Rect Canvas::pixelRect() const {
    const common::Vec2 screen = Runtime::kScreenSize;
    return {0.0f, 0.0f, std::round(screen.x), std::round(screen.y)};
}

void Canvas::placeOverScreen() {
    const Rect screen = pixelRect();
    if (auto* rt = node().getComponent<RectTransform>()) {
        // A canvas is placed again whenever it may have moved or been reshaped: only what changed is set.
        const common::Vec2 middle{0.5f, 0.5f};
        if (rt->anchorMin() != middle) rt->setAnchorMin(middle);
        if (rt->anchorMax() != middle) rt->setAnchorMax(middle);
        if (rt->pivot() != middle) rt->setPivot(middle);
        if (rt->sizeOffset() != screen.size()) rt->setSizeOffset(screen.size());
    }
    const common::Vec3 centre{screen.center().x, screen.center().y, 0.0f};
    if (node().position() != centre) node().setPosition(centre);
    if (node().rotation() != common::Quat::identity()) node().setRotation(common::Quat::identity());
    if (node().worldScale() != common::Vec3::one()) node().setLocalScale(common::Vec3::one());
    // The version is read after the pose: only a fresh pose moves its version when changed.
    node().worldPose();
    placedAt_ = node().worldVersion();
}

} // namespace engine
