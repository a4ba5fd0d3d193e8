#pragma once

#include "common/Vec3.h"
#include "engine/scene/Component.h"

namespace engine {

// Sunlight: a directional light that shines along its node's forward (+z). The first live
// light of a scene is its main light, which lights every lit material and casts the
// shadows; the others do nothing. A scene without a light is lit by the default light,
// which shines down from above, a little from the left and from behind a camera that looks
// along +z, and casts shadows too.
class Light final : public Component {
public:
    // Whether bodies cast shadows of this light on the surfaces it lights.
    bool shadows = true;

    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // The direction the light travels in: a unit vector.
    common::Vec3 direction() const;
    // The default light's direction of travel.
    static common::Vec3 defaultDirection();
};

} // namespace engine
