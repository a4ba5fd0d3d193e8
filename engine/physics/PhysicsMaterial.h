#pragma once

#include "engine/scene/Asset.h"

#include <memory>
#include <string>

namespace engine {

// How a collider's surface slides and bounces. Shared by every collider that names it.
// In scene files: {"friction": 0.2, "bounciness": 0.8} (either key may be left out).
class PhysicsMaterial final : public Asset {
public:
    static constexpr const char* kAssetKind = "PhysicsMaterial";
    // What a collider without a material uses.
    static constexpr float kDefaultFriction = 0.6f;
    static constexpr float kDefaultBounciness = 0.0f;

    // 0 = ice, 1 = rubber on concrete; values above 1 are allowed, negatives are clamped to 0.
    float friction = kDefaultFriction;
    // 0 = no bounce, 1 = keeps all its speed along the normal; clamped to 0..1.
    float bounciness = kDefaultBounciness;

    PhysicsMaterial() = default;
    PhysicsMaterial(float f, float b) : friction(f), bounciness(b) {}

    std::string describe() const override { return "physics material"; }
};

using PhysicsMaterialRef = AssetRef<PhysicsMaterial>;

} // namespace engine
