#pragma once

#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

namespace detail { struct JointRecord; }

// Holds the body on this node rigidly to `connectedBody`, or, with no connected body, to the
// place in the world where the body is when the joint is made (at the next physics step or
// ray cast). Destroying or disabling the joint frees the body; a second destroy does nothing.
// When the connected body goes away the joint holds its body where it is then. On a node
// without a rigid body the joint is reported once and inert.
class FixedJoint final : public Component {
public:
    ~FixedJoint() override;

    Ref<RigidBody> connectedBody;

    // True while the joint holds its body (it is live and both ends exist).
    bool isHolding() const;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

private:
    detail::JointRecord* record_ = nullptr;
};

} // namespace engine
