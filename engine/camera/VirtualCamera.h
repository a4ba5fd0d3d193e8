#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Node;

// A camera placement that the camera rig applies to the main camera. Of the live virtual
// cameras the one with the highest `priority` drives (the first created wins a tie).
//
// Following: the virtual camera's node moves so that it keeps `followOffset` (in world
// axes) from `follow`. Looking: its node turns to face `lookAt`. Either target may be
// cleared (reset the Ref); the camera then holds its position or its rotation where it is.
class VirtualCamera final : public Component {
public:
    std::int32_t priority = 10;
    Ref<Node> follow;
    Ref<Node> lookAt;
    // Kept from the follow target, in world axes.
    common::Vec3 followOffset{0.0f, 2.0f, -8.0f};
    // Seconds to close most (about 95 %) of the gap to the target pose; 0 = at once.
    float damping = 0.2f;
    // Vertical field of view in degrees given to the main camera while this one drives.
    float fieldOfView = 60.0f;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // Clears both targets: the camera stays where it is and stops turning.
    void clearTargets() { follow.reset(); lookAt.reset(); }
};

} // namespace engine
