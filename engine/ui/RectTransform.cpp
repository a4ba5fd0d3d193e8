/*
 * Places a node from its anchors, pivot and offset within the parent's rectangle, and works out
 * the rectangle that results. The offset is held both in anchoredPosition_ and in the node's local
 * position; when the node was moved directly, the node's position wins and the offset is read back
 * from it. The setters for anchors, pivot and size therefore read the offset first, then change
 * their value, then write the node. Changes of shape are also reported to the UI system.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {

using common::Vec2;
using common::Vec3;

namespace {
const auto reg = registerComponent<RectTransform>("RectTransform");

Vec2 times(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
} // namespace

void RectTransform::fields(FieldVisitor& v) {
    v.field("anchorMin", anchorMin_);
    v.field("anchorMax", anchorMax_);
    v.field("pivot", pivot_);
    v.field("anchoredPosition", anchoredPosition_);
    v.field("sizeOffset", sizeOffset_);
}

void RectTransform::onEnable() {
    // The first time, the declared layout places the node (a copy of a template is placed
    // by its own fields, not by where it was copied to).
    if (!syncedVersion_) writeNodePosition();
    else applyLayout();
    auto& ui = scene().system<UISystem>();
    ui.partsChanged();
    ui.layoutChanged();
}

void RectTransform::onDisable() {
    if (auto* ui = scene().findSystem<UISystem>()) {
        ui->partsChanged();
        ui->layoutChanged();
    }
}

void RectTransform::reshaped() {
    if (auto* ui = scene().findSystem<UISystem>()) ui->layoutChanged();
}

Rect RectTransform::parentRect() const {
    const Node* parent = node().parent();
    if (!parent) return {};
    if (const auto* p = parent->getComponent<RectTransform>()) return p->rect();
    if (const auto* c = parent->getComponent<Canvas>()) {
        const Rect screen = c->pixelRect();
        // Children are placed relative to the canvas node, which sits mid-screen, so a 1080 x 1920
        // screen becomes a rectangle starting at (-540, -960).
        return {-screen.width * 0.5f, -screen.height * 0.5f, screen.width, screen.height};
    }
    // With an empty parent rectangle the anchors have no effect: the size is sizeOffset_ alone and
    // the reference point is the parent's origin.
    return {};
}

Rect RectTransform::rect() const {
    // The share of the parent between the anchors, plus the offset: a parent 1080 wide, anchors 0
    // and 1 and an offset of -40 give a width of 1040. With pivot 0.5 the rectangle then starts at
    // x = -520, as the node's origin is its pivot.
    const Vec2 size = times(parentRect().size(), anchorMax_ - anchorMin_) + sizeOffset_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::anchorReference() const {
    const Rect pr = parentRect();
    // The pivot picks the point between the anchors: anchors 0.25 and 0.75 with pivot 0 give 0.25,
    // which is x = -270 in a parent running from -540 to 540.
    const Vec2 anchor = anchorMin_ + times(anchorMax_ - anchorMin_, pivot_);
    return pr.min() + times(pr.size(), anchor);
}

Vec2 RectTransform::anchoredPosition() const {
    if (movedSinceLayout()) {
        const Vec3 local = node().localPosition();
        return Vec2{local.x, local.y} - anchorReference();
    }
    return anchoredPosition_;
}

void RectTransform::writeNodePosition() {
    // A canvas places its own node over the screen.
    if (node().getComponent<Canvas>()) return;
    const Vec2 p = anchorReference() + anchoredPosition_;
    const Vec3 local = node().localPosition();
    if (local.x != p.x || local.y != p.y) node().setLocalPosition({p.x, p.y, local.z});
    // Read after the write, so that the layout's own placing does not count as a move of the node.
    syncedVersion_ = node().transformVersion();
}

// Adopts a direct move of the node, then places it against the parent's rectangle as it is now.
void RectTransform::applyLayout() {
    anchoredPosition_ = anchoredPosition();
    writeNodePosition();
}

void RectTransform::setAnchorMin(Vec2 a) {
    // Must come before the anchor changes: a moved node's offset is measured from the reference
    // point, which the new anchor shifts.
    anchoredPosition_ = anchoredPosition();
    if (anchorMin_ != a) reshaped();
    anchorMin_ = a;
    writeNodePosition();
}

void RectTransform::setAnchorMax(Vec2 a) {
    anchoredPosition_ = anchoredPosition();
    if (anchorMax_ != a) reshaped();
    anchorMax_ = a;
    writeNodePosition();
}

void RectTransform::setPivot(Vec2 p) {
    anchoredPosition_ = anchoredPosition();
    if (pivot_ != p) reshaped();
    pivot_ = p;
    writeNodePosition();
}

// The old offset is replaced outright, so nothing is read back, and the shape stays the same.
void RectTransform::setAnchoredPosition(Vec2 p) {
    anchoredPosition_ = p;
    writeNodePosition();
}

void RectTransform::setSizeOffset(Vec2 s) {
    anchoredPosition_ = anchoredPosition();
    if (sizeOffset_ != s) reshaped();
    sizeOffset_ = s;
    writeNodePosition();
}

Vec3 RectTransform::worldPosition() const { return node().position(); }

Rect RectTransform::worldRect() const {
    const Rect r = rect();
    Vec2 lo, hi;
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks right over left and bit 1 top over bottom. The result is the box around
        // all four corners, so for a rotated node it is larger than the rectangle itself.
        const Vec3 corner = node().transformPoint({i & 1 ? r.x + r.width : r.x, i & 2 ? r.y + r.height : r.y, 0.0f});
        if (i == 0) lo = hi = {corner.x, corner.y};
        lo = {std::min(lo.x, corner.x), std::min(lo.y, corner.y)};
        hi = {std::max(hi.x, corner.x), std::max(hi.y, corner.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::containsScreenPoint(Vec2 p) const {
    // Tested in the node's own space, so a node turned in the screen plane is hit by its true
    // outline and not by the box of worldRect().
    const Vec3 local = node().inverseTransformPoint({p.x, p.y, node().position().z});
    return rect().contains({local.x, local.y});
}

} // namespace engine
