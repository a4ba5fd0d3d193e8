#include "stages/DesBanana.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace game {

void DesBanana::fields(engine::FieldVisitor& v) {
    v.field("parts", parts);
    v.field("rparts", rparts);
    v.field("isb", isb);
}

void DesBanana::onStart() {
    hidePieces();
    setWholeFigureShown(true);
}

void DesBanana::Des() {
    engine::logTrace("ef");
    isb = 1;
    setWholeFigureShown(false);
    for (const auto& piece : parts)
        if (engine::Node* loose = piece.get()) loosen(*loose);
}

void DesBanana::hidePieces() {
    for (const auto& piece : parts) {
        engine::logTrace("eee");
        if (!piece) continue;
        if (auto* renderer = piece->getComponent<engine::MeshRenderer>()) renderer->setEnabled(false);
    }
}

void DesBanana::setWholeFigureShown(bool shown) {
    for (const auto& whole : rparts) {
        if (!whole) continue;
        if (auto* renderer = whole->getComponent<engine::SkinnedMeshRenderer>()) renderer->setEnabled(shown);
    }
}

// The piece leaves the figure where it is and falls on its own, scattered a little.
void DesBanana::loosen(engine::Node& piece) {
    engine::Random& random = runtime().random();
    const float rx = random.range(-kScatter, kScatter);
    const float ry = random.range(-kScatter, kScatter);
    const float rz = random.range(-kScatter, kScatter);
    piece.setParent(nullptr, true);
    if (auto* renderer = piece.getComponent<engine::MeshRenderer>()) renderer->setEnabled(true);
    if (auto* collider = piece.getComponent<engine::MeshCollider>()) collider->setTrigger(false);
    if (auto* body = piece.getComponent<engine::RigidBody>()) {
        body->setKinematic(false);
        body->addForce({rx, ry, rz}, engine::PushKind::Impulse);
    }
}

namespace {
const auto reg = engine::registerComponent<DesBanana>("DesBanana");
}

} // namespace game
