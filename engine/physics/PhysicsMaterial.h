#pragma once

#include "engine/scene/Asset.h"

#include <cstdint>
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

    PhysicsMaterial() = default;
    PhysicsMaterial(float f, float b) : friction_(f), bounciness_(b) {}

    // 0 = ice, 1 = rubber on concrete; values above 1 are allowed, negatives are clamped to 0.
    float friction() const { return friction_; }
    void setFriction(float f);
    // 0 = no bounce, 1 = keeps all its speed along the normal; clamped to 0..1.
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // Counts the writes of every material of the process: physics worlds hand the new values
    // to their colliders when it moved.
    static std::uint64_t changes() { return changes_; }

    std::string describe() const override { return "physics material"; }

private:
    float friction_ = kDefaultFriction;
    float bounciness_ = kDefaultBounciness;
    static inline std::uint64_t changes_ = 0;
};

using PhysicsMaterialRef = AssetRef<PhysicsMaterial>;

} // namespace engine
