#pragma once

#include "engine/scene/Fields.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/detail/LoadFault.h"

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>

namespace engine {
class Component;
class Node;
} // namespace engine

// Reading a scene file's values into nodes' and components' fields.
namespace engine::loader {

// A number that a float holds as a finite value (1e300 is finite only as a double).
bool isFloat(const nlohmann::json& j);
bool isNumberArray(const nlohmann::json& j, std::size_t n);
// A whole number in lo..hi, whether the parser kept it signed or unsigned.
bool wholeNumberIn(const nlohmann::json& j, long long lo, long long hi, long long& out);

// Nodes of the file that references can name.
class NodeIndex {
public:
    void add(const std::string& id, Node* n) {
        auto [it, fresh] = byId_.emplace(id, n);
        // Two nodes under one id are ambiguous and refused if referenced; the same node met
        // again (a template's child overridden by name) is not.
        if (!fresh && it->second != n) it->second = nullptr;
    }

    // "id" or "id/child/child"; null with `why` set when not found.
    Node* resolve(const std::string& path, std::string& why) const;

private:
    std::unordered_map<std::string, Node*> byId_;
};

// The readers of asset fields, by asset kind.
std::unordered_map<std::string, SceneLoader::AssetParser>& assetParsers();

// Names that our scene files used before the engine's vocabulary was settled. They are
// refused like any unknown name, but the message gives the name that replaced them.
std::string renamedHint(const std::string& old);

// Applies a component's JSON object to its fields; every key must name a field.
void readFields(Component& c, const nlohmann::json& desc, const Where& where, const NodeIndex& index);
// Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w].
common::Quat readRotation(const nlohmann::json& j, const char* name, const Where& where);
// Every number of `j` (a number or a list of them) inside `range`.
void checkInRange(const char* name, const nlohmann::json& j, FieldRange range, const Where& where);

} // namespace engine::loader
