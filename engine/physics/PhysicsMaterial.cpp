/*
 * Stores surface values and teaches the scene loader to build a material from JSON. The setters
 * raise a process-wide counter, so worlds can notice a write without being told by the material.
 */
#include "engine/physics/PhysicsMaterial.h"

#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

namespace engine {

// The value is stored as given, and the counter moves even when it equals the old one.
void PhysicsMaterial::setFriction(float f) {
    friction_ = f;
    ++changes_;
}

void PhysicsMaterial::setBounciness(float b) {
    bounciness_ = b;
    ++changes_;
}

namespace {

// A missing key is a success that leaves `out` at the caller's default; only a value of the wrong
// type fails, with `error` filled in.
bool readNumber(const nlohmann::json& j, const char* key, float& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) {
        error = std::string("'") + key + "' must be a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

const bool parserAdded = [] {
    SceneLoader::addAssetParser(PhysicsMaterial::kAssetKind,
                                [](const nlohmann::json& j, std::string& error) -> std::shared_ptr<Asset> {
        if (!j.is_object()) {
            error = "expected an object such as {\"friction\": 0.2, \"bounciness\": 0.8}";
            return nullptr;
        }
        // Unknown keys are refused, so a misspelt "fricton" is an error and not a silent default.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "friction" && it.key() != "bounciness") {
                error = "unknown key '" + it.key() + "' (friction, bounciness)";
                return nullptr;
            }
        // {"friction": 0.2} gives friction 0.2 and bounciness 0.0.
        float friction = PhysicsMaterial::kDefaultFriction;
        float bounciness = PhysicsMaterial::kDefaultBounciness;
        if (!readNumber(j, "friction", friction, error) || !readNumber(j, "bounciness", bounciness, error))
            return nullptr;
        return std::make_shared<PhysicsMaterial>(friction, bounciness);
    });
    return true;
}();

} // namespace

} // namespace engine
