#pragma once

#include "common/Color.h"
#include "engine/scene/Asset.h"

#include <memory>
#include <string>

namespace engine {

// How a surface looks: a colour, lit by the scene's one directional light unless `unlit`.
// Materials are shared: renderers that name the same material share one object.
// In scene files a material field is {"color": [r, g, b, a], "unlit": false} (alpha and
// unlit optional), or a colour name: "white", "black", "red", "green", "blue", "yellow",
// "gray".
class Material final : public Asset {
public:
    static constexpr const char* kAssetKind = "Material";

    Material() = default;
    explicit Material(common::ColorRGBA c, bool unlitFlag = false) : color(c), unlit(unlitFlag) {}

    common::ColorRGBA color;
    bool unlit = false;

    std::string describe() const override;

    static std::shared_ptr<Material> make(common::ColorRGBA c, bool unlit = false) {
        return std::make_shared<Material>(c, unlit);
    }
};

using MaterialRef = AssetRef<Material>;

} // namespace engine
