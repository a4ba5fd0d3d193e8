#include "stage/FailController.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "stage/PlayerCharacter.h"
#include "stage/PlayerController.h"

namespace game {

void FailController::onStart() { pc = findPlayerController(scene()); }

void FailController::onTriggerEnter(engine::Collider& other) {
    if (other.layer() != kPlayerLayer || isDead != 0) return;
    // The skull marks where the body entered: on its box, on the side nearest the zone.
    PlaceSkull(other.closestPointOnBounds(node().position()));
    if (pc) pc->FailFall();
    isDead = 1;
}

void FailController::PlaceSkull(common::Vec3 where) {
    // A missing resource is logged by the loader; the fall still counts.
    if (auto skull = engine::Resources::load("Skull"))
        scene().instantiate(skull->root(), where, common::Quat::identity());
}

void FailController::fields(engine::FieldVisitor& v) {
    v.field("pc", pc);
    v.field("isDead", isDead);
}

namespace {
const auto reg = engine::registerComponent<FailController>("FailController");
}

} // namespace game
