/*
 * Handles an axe's strike on one body part in a fixed order: blood, score, sticking the axe, then
 * the blow to EnemyMove. The first contact point places the blood and gives the blow its
 * direction. The steps check their own needs, so a missing resource, canvas or component skips
 * that piece and the rest still runs.
 */
#include "battle/PartsController.h"

#include "battle/AxeController.h"
#include "battle/EnemyMove.h"
#include "battle/ReportedObject.h"
#include "battle/WeaponController.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"

namespace game {

void PartsController::fields(engine::FieldVisitor& v) {
    v.field("em", em);
    v.field("isAite", isAite);
}

void PartsController::onCollisionEnter(const engine::Collision& collision) {
    engine::Node* other = reportedObject(collision);
    if (!other) return;
    engine::logTrace(other->tag());
    // The contact check must come before front(), which is undefined on an empty list.
    if (other->tag() != "Axe" || collision.contacts.empty()) return;
    const common::Vec3 strike = collision.contacts.front().point;
    splashBlood(strike);
    if (isAite == 0) showScore();
    pin(*other);
    passBlow(strike);
}

void PartsController::splashBlood(common::Vec3 strike) {
    if (const auto blood = engine::Resources::load(kBloodResource))
        scene().instantiate(blood->root(), strike, common::Quat::identity());
}

// Without the pop-up canvas no pop-up is made; the strike goes on as usual.
void PartsController::showScore() {
    engine::Node* canvas = scene().find(kScoreCanvas);
    if (!canvas) return;
    const auto score = engine::Resources::load(kScoreResource);
    if (!score) return;
    engine::Node* popUp = scene().instantiate(score->root(), node().position(), common::Quat::identity());
    popUp->setParent(canvas, true);
    if (auto* rect = popUp->getComponent<engine::RectTransform>()) rect->setAnchoredPosition({kScoreX, kScoreY});
}

// The axe stops, makes no further contacts and moves with this body from now on.
void PartsController::pin(engine::Node& axe) {
    // The root is looked up before setParent() below hangs the axe under this part; after that the
    // axe is no longer the top of its tree.
    if (auto* body = axe.root()->getComponent<engine::RigidBody>()) body->setKinematic(true);
    auto* weapon = axe.getComponent<WeaponController>();
    if (weapon && weapon->axe)
        if (auto* blade = weapon->axe->getComponent<engine::MeshCollider>()) blade->setTrigger(true);
    axe.setParent(&node(), true);
    if (weapon && weapon->ac) weapon->ac->isFire = 0;
}

// A strike on the body's own position gives no direction: the figure still falls.
void PartsController::passBlow(common::Vec3 strike) {
    if (!em) return;
    // Points from the strike to the part's origin, so the blow pushes away from the side that was
    // hit: origin (0, 1, 0) and strike (0, 1, -2) give (0, 0, 1), passed on as (0, 0, 10).
    const common::Vec3 away = (node().position() - strike).normalized();
    em->HitBody(away * kBlowStrength);
}

namespace {
const auto reg = engine::registerComponent<PartsController>("PartsController");
}

} // namespace game
