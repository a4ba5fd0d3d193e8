/*
 * Enlists the camera with the scene's CameraRig while it is enabled; the rig picks and moves, this
 * code holds settings.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/camera/CameraRig.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
const auto reg = registerComponent<VirtualCamera>("VirtualCamera").method("clearTargets", &VirtualCamera::clearTargets);
} // namespace

void VirtualCamera::fields(FieldVisitor& v) {
    v.field("priority", priority);
    v.field("follow", follow);
    v.field("lookAt", lookAt);
    v.field("followOffset", followOffset);
    v.field("damping", damping);
    // Kept strictly between 0 and 180 degrees, where a perspective projection stays finite.
    v.field("fieldOfView", fieldOfView, {1, 179});
}

void VirtualCamera::onEnable() { scene().system<CameraRig>().add(this); }

void VirtualCamera::onDisable() {
    // No rig may be left at this point, and then there is nothing to leave.
    if (auto* rig = scene().findSystem<CameraRig>()) rig->remove(this);
}

} // namespace engine
