#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine {
class LineRenderer;
}
namespace penloom {
class MeshMaker;
}

namespace surface_test {

// Bound to the surface capture's events in test scenes: keeps what each event passed, and
// the points the builder held at that moment.
class StrokeRecorder final : public engine::Component {
public:
    struct Call {
        engine::Ref<penloom::MeshMaker> maker;
        engine::Ref<engine::LineRenderer> line;
        std::vector<common::Vec3> makerPoints;
    };
    std::vector<Call> started;
    std::vector<Call> finished;

    void Started(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer> l);
    void Finished(engine::Ref<penloom::MeshMaker> m, engine::Ref<engine::LineRenderer> l);
};

} // namespace surface_test
