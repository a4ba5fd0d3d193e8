/*
 * Keeps a graphic's vertices current by means of a dirty flag. The setters raise the flag and tell
 * the UI system; rebuild() lowers it and first offers the old mesh to onUpdateMesh(), filling a
 * new one through onPopulateMesh() only when that declines. Being enabled enters the graphic in
 * the UI system, and being disabled takes it out.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Graphic::fields(FieldVisitor& v) {
    v.field("color", color_);
    v.field("raycastTarget", raycastTarget);
}

void Graphic::onEnable() {
    dirty_ = true;
    scene().system<UISystem>().add(this);
}

void Graphic::onDisable() {
    if (auto* ui = scene().findSystem<UISystem>()) ui->remove(this);
}

void Graphic::markVerticesForRebuild() {
    dirty_ = true;
    if (auto* ui = scene().findSystem<UISystem>()) ui->graphicMarked();
}

void Graphic::setColor(common::ColorRGBA c) {
    color_ = c;
    markVerticesForRebuild();
}

void Graphic::setAlpha(float a) {
    color_.a = a;
    markVerticesForRebuild();
}

void Graphic::onPopulateMesh(VertexList& vh) {
    vh.clear();
    addRectQuad(vh);
}

void Graphic::rebuild() {
    // The flag stays up while the graphic is not live, so the request is not lost.
    if (!isLive()) return;
    // Lowered before the hooks run, so that a mark made during the build asks for another one.
    dirty_ = false;
    if (onUpdateMesh(mesh_)) return;
    mesh_.clear();
    onPopulateMesh(mesh_);
}

RectTransform* Graphic::rectTransform() const { return node().getComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return node().getComponentInAncestors<Canvas>(); }

void Graphic::addRectQuad(VertexList& vh) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    GraphicVertex corners[4];
    // Clockwise from the bottom left; the uv table must keep the same order.
    const common::Vec2 at[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    const common::Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        corners[i].position = {at[i].x, at[i].y, 0.0f};
        corners[i].color = color_.toBytes();
        corners[i].uv0 = uv[i];
    }
    vh.addQuad(corners);
}

} // namespace engine
