#pragma once

#include "common/Color.h"
#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine {
class Canvas;
class RectTransform;
} // namespace engine

namespace penloom {

class CanvasLine;
class MeshMaker;

// The drawing panel: turns one press-drag-release of the finger on the panel into one
// stroke. While the finger is down over the panel it records pointer positions spaced at
// least `minVertDistance` apart, previews them as a CanvasLine, and hands them, mapped onto
// the builder's x-z plane, to a MeshMaker copied from `meshMakerObject` once per stroke.
// It raises startCallback when a stroke begins and finishCallback when the finger lifts,
// each with the stroke's builder and line (either may be absent). It never destroys what it
// creates: the listeners decide.
//
// Frames: stored points are screen pixels (x, 0, y); panel units are the offset from the
// panel's position in units of the enclosing canvas; builder units are panel units times
// `meshMakerDistanceScale`, panel x on local x and panel y on local z.
class MeshDrawCanvas final : public engine::Component {
public:
    using StartEvent = engine::Event<MeshMaker*, CanvasLine*>;
    using FinishEvent = engine::Event<MeshMaker*, CanvasLine*>;

    // Give every stroke a preview line.
    bool drawLine = true;
    // Width of new preview lines, screen pixels.
    float lineWidth = 20.0f;
    // Colour of new preview lines.
    common::ColorRGBA lineColor{0.0f, 0.0f, 0.0f, 1.0f};

private:
    engine::Ref<CanvasLine> currentLine;
    std::vector<common::Vec3> linePositions;

public:
    // Least spacing of recorded points, panel units; 0 or less records a point every frame.
    float minVertDistance = 0.15f;
    // Rebuild the mesh every frame of the stroke, not only when the finger lifts.
    bool drawMeshRuntime = true;
    // Template carrying a MeshMaker, copied once per stroke; none: strokes build nothing.
    engine::TemplateRef meshMakerObject;

private:
    engine::Ref<MeshMaker> meshMaker;

public:
    // Builder units per panel unit.
    float meshMakerDistanceScale = 0.25f;

private:
    bool isDown = false;
    bool isIn = false;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Canvas> canvas;
    engine::Rect cRect;
    StartEvent startCallback;
    FinishEvent finishCallback;

public:
    void onStart() override;
    void onFrame() override;
    void onPointerEnter(const engine::PointerEvent& e) override;
    void onPointerExit(const engine::PointerEvent& e) override;
    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;

    // Colour and width of the preview lines of strokes begun afterwards.
    void SetColor(common::ColorRGBA cPassed);
    void SetWidth(float wPassed);
    // Screen pixels to panel units (not clamped to the panel). Without a rectangle or a
    // canvas it says so in the log and returns the position unchanged.
    common::Vec2 GetConvertedClampedValue(common::Vec2 posPassed);
    // Maps stored points to builder units and hands them to the stroke's builder.
    void Draw3DMesh(const std::vector<common::Vec3>& array);

    void fields(engine::FieldVisitor& v) override;

private:
    void CreateLine();
    void CreateMesh();
    void AddLineVert(common::Vec2 pos);
    void UpdateLine();
    void EndLine();

    // Reused from frame to frame; they only grow with the stroke.
    std::vector<common::Vec3> builderPoints_;
    std::vector<common::Vec2> screenPoints_;
};

} // namespace penloom
