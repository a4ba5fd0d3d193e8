/*
 * Turns a material's JSON into a Material and adds that parser to SceneLoader during static
 * initialisation. A string is looked up in a fixed table of colours, while an object is read key
 * by key. Failure at any point returns null with the reason in `error`, so a half-read material
 * never leaves the parser.
 */
#include "engine/render/Material.h"

#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <map>

namespace engine {

using common::ColorRGBA;
using nlohmann::json;

std::string Material::describe() const {
    // snprintf cuts the text to the buffer's size, terminator included, so long numbers cannot
    // overrun it.
    char text[96];
    std::snprintf(text, sizeof text, "material (%g, %g, %g, %g)%s", color.r, color.g, color.b, color.a,
                  unlit ? " unlit" : "");
    return text;
}

namespace {

const std::map<std::string, ColorRGBA>& namedColors() {
    static const std::map<std::string, ColorRGBA> colors{
        {"white", {1, 1, 1}},  {"black", {0, 0, 0}},    {"red", {1, 0, 0}},     {"green", {0, 1, 0}},
        {"blue", {0, 0, 1}},   {"yellow", {1, 0.92f, 0.016f}}, {"gray", {0.5f, 0.5f, 0.5f}}};
    return colors;
}

bool parseColor(const json& j, ColorRGBA& out, std::string& error) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        error = "\"color\" must be [r, g, b] or [r, g, b, a]";
        return false;
    }
    // Alpha starts at 1, so [1, 0, 0] gives (1, 0, 0, 1), while a fourth number replaces it.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
            error = "\"color\" must hold finite numbers";
            return false;
        }
        c[i] = j[i].get<float>();
    }
    // `out` is written only once every element has passed, so a bad array leaves it untouched.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

std::shared_ptr<Asset> parseMaterial(const json& j, std::string& error) {
    if (j.is_string()) {
        const auto it = namedColors().find(j.get<std::string>());
        if (it == namedColors().end()) {
            error = "unknown colour name '" + j.get<std::string>() + "'";
            return nullptr;
        }
        return Material::make(it->second);
    }
    if (!j.is_object()) {
        error = "a material is {\"color\": [r, g, b, a], \"unlit\": false} or a colour name";
        return nullptr;
    }
    // Keys left out keep Material's own defaults, so {} is accepted and gives a lit material.
    auto material = std::make_shared<Material>();
    for (const auto& [key, value] : j.items()) {
        if (key == "color") {
            if (!parseColor(value, material->color, error)) return nullptr;
        } else if (key == "unlit") {
            if (!value.is_boolean()) {
                error = "\"unlit\" must be true or false";
                return nullptr;
            }
            material->unlit = value.get<bool>();
        } else {
            // An unknown key fails the whole material, so a misspelt one is reported rather than
            // silently ignored.
            error = "unknown material key '" + key + "'";
            return nullptr;
        }
    }
    return material;
}

const bool parserAdded = [] {
    SceneLoader::addAssetParser(Material::kAssetKind, parseMaterial);
    return true;
}();

} // namespace

} // namespace engine
