#pragma once

#include "common/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/VertexList.h"

namespace engine {

class Canvas;
class RectTransform;

// Base of everything a canvas draws. A graphic's vertices are built by onPopulateMesh, in
// its node's local units, whenever they have been marked dirty; the UI system rebuilds
// dirty graphics after the frame's pointer events, and again just before the canvas is
// drawn. A graphic needs no other renderer component; its RectTransform (if any) gives
// its rectangle, which the pointer hits when `raycastTarget` is on.
class Graphic : public Component {
public:
    // The pointer can hit this graphic's rectangle.
    bool raycastTarget = true;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    common::ColorRGBA color() const { return color_; }
    // Sets the colour and has the graphic redrawn.
    void setColor(common::ColorRGBA c);
    float alpha() const { return color_.a; }
    void setAlpha(float a);

    // Requests a rebuild of the vertices before the canvas is drawn next.
    void markVerticesForRebuild();
    bool verticesDirty() const { return dirty_; }

    // Fills the vertex list; the default is the RectTransform's rectangle in the colour.
    virtual void onPopulateMesh(VertexList& vh);
    // Asked first when the vertices are dirty, with them as last built: a graphic that can
    // bring them up to date where they are (a part that only moved) does so and says true;
    // otherwise they are built anew. The default builds anew.
    virtual bool onUpdateMesh(VertexList&) { return false; }
    // Rebuilds the vertices now when they are dirty and the graphic is live.
    void rebuildIfDirty() {
        // Asked of every graphic before the canvas is drawn; nearly all are clean.
        if (dirty_) rebuild();
    }
    // The vertices as last built.
    const VertexList& mesh() const { return mesh_; }

    // What the vertices' uv0 samples: nothing (plain colour) or the font's glyph atlas.
    enum class Texture { None, Font };
    virtual Texture texture() const { return Texture::None; }

    // The RectTransform on this node, or null.
    RectTransform* rectTransform() const;
    // The nearest canvas on this node or above it, or null.
    Canvas* canvas() const;

protected:
    // The RectTransform's rectangle as a quad in the colour; nothing without one.
    void addRectQuad(VertexList& vh) const;

    common::ColorRGBA color_;

private:
    void rebuild();

    VertexList mesh_;
    bool dirty_ = true;
};

} // namespace engine
