/*
 * Keeps the arguments of each stroke event in the order they arrive, and registers the component
 * under the names that scene JSON uses to bind it.
 */
#include "surface/StrokeRecorder.h"

#include "drawing/MeshMaker.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Registry.h"

namespace surface_test {

namespace {

const auto reg = engine::registerComponent<StrokeRecorder>("TestStrokeRecorder")
                     .method("Started", &StrokeRecorder::Started)
                     .method("Finished", &StrokeRecorder::Finished);

// The points are copied at once, since the builder can gain more after the event. A null builder
// gives an empty list.
StrokeRecorder::Call callOf(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer> l) {
    return {m, l, m ? m->positions : std::vector<common::Vec3>{}};
}

} // namespace

void StrokeRecorder::Started(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer> l) {
    started.push_back(callOf(m, l));
}

void StrokeRecorder::Finished(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer> l) {
    finished.push_back(callOf(m, l));
}

} // namespace surface_test
