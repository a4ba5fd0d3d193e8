#include "engine/audio/ContactSound.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

const auto reg = registerComponent<ContactSound>("ContactSound");

common::Vec3 velocityOf(const RigidBody* body) { return body ? body->velocity() : common::Vec3{}; }

} // namespace

void ContactSound::fields(FieldVisitor& v) {
    sound.fields(v);
    v.field("minSpeed", minSpeed);
    v.field("fullSpeed", fullSpeed);
    v.field("layer", layer);
    v.field("tag", tag);
    v.field("interval", interval);
}

void ContactSound::onCollisionEnter(const Collision& collision) {
    if (!collision.node || !answers(*collision.node, collision.body)) return;
    const common::Vec3 where = collision.contacts.empty() ? node().position() : collision.contacts.front().point;
    soundAt(where, collision.relativeVelocity.length());
}

void ContactSound::onTriggerEnter(Collider& other) {
    // Only an entry into this node's own trigger (the water) sounds: a body passing into
    // someone else's zone touches nothing.
    if (other.isTrigger() || !answers(other.node(), other.attachedBody())) return;
    const Collider* mine = node().getComponent<Collider>();
    const common::Vec3 against =
        velocityOf(other.attachedBody()) - velocityOf(mine ? mine->attachedBody() : nullptr);
    soundAt(other.closestPointOnBounds(node().position()), against.length());
}

// The other side is its collider's node or, as much, the node of the body that owns the
// collider: a thrown axe touches with its blade, yet its root carries the tag.
bool ContactSound::answers(Node& other, const RigidBody* body) const {
    // The parts of one thing knocking together (a ragdoll's own limbs) make no sound.
    if (other.root() == node().root()) return false;
    auto fits = [this](const Node& n) {
        return (layer < 0 || n.layer() == layer) && (tag.empty() || n.tag() == tag);
    };
    return fits(other) || (body && fits(body->node()));
}

void ContactSound::soundAt(common::Vec3 where, float speed) {
    Runtime* runtime = scene().runtime();
    if (!runtime || speed < minSpeed) return;
    const double now = runtime->time().time;
    if (now - lastPlayed_ < interval) return;
    float level = 1.0f;
    if (fullSpeed > minSpeed && speed < fullSpeed)
        level = kSoftestShare + (1.0f - kSoftestShare) * (speed - minSpeed) / (fullSpeed - minSpeed);
    // A start that the audio merged with another or could not make still counts as heard.
    lastPlayed_ = now;
    sound.play(*this, where, level);
}

} // namespace engine
