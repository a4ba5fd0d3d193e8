/*
 * Exposes three shake settings by name to a field visitor and, when fireImpulse runs, forwards
 * their current values to the scene's CameraRig, keeping no shake state here.
 */
#include "engine/camera/ImpulseSource.h"

#include "engine/camera/CameraRig.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
const auto reg = registerComponent<ImpulseSource>("ImpulseSource").method("fireImpulse", &ImpulseSource::fireImpulse);
} // namespace

void ImpulseSource::fields(FieldVisitor& v) {
    v.field("amplitude", amplitude);
    v.field("duration", duration);
    v.field("frequency", frequency);
}

void ImpulseSource::fireImpulse() { scene().system<CameraRig>().shake(amplitude, duration, frequency); }

} // namespace engine
