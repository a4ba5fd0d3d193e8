#include "battle/ChaserController.h"

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

namespace game {

void ChaserController::fields(engine::FieldVisitor& v) {
    v.field("isCheck", isCheck);
    v.field("target", target);
    v.field("offset", offset);
    v.field("isMove", isMove);
}

void ChaserController::onStart() {
    if (target) offset = node().position() - target->position();
}

// x follows the target like z does: adding the offset to our own x instead would walk a
// follower that starts beside its target further away on every frame.
void ChaserController::onFrame() {
    if (!target) return;
    const common::Vec3 aim = target->position() + offset;
    const float y = isMove != 0 ? aim.y : node().position().y;
    node().setPosition({aim.x, y, aim.z});
}

namespace {
const auto reg = engine::registerComponent<ChaserController>("ChaserController");
}

} // namespace game
