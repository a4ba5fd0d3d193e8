#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Asset;
class Runtime;
class Scene;

// Reads scenes and templates from JSON. A bad file is refused whole, with one message that
// names the file, the object and the field; nothing is half-loaded. A scene is also refused
// when one of its components says it lacks a piece it cannot work without
// (Component::missingPiece), before anything in it runs.
//
// File format:
//   {"title": "Balloon Ride", "order": 20,   // how a stage menu shows the scene (both optional)
//    "nodes": [NODE, ...]}
//   NODE = {"name": "Player", "id": "player", "tag": "T", "layer": 3, "active": true,
//           "position": [x,y,z], "rotation": [ex,ey,ez] (degrees) or [x,y,z,w], "scale": [x,y,z],
//           "template": "Ragdoll",          // copy this resource here, then apply the rest
//           "components": [{"type": "RigidBody", "enabled": true, FIELD: VALUE, ...}],
//           "children": [NODE, ...]}
// A reference field names a node by "id" (which defaults to the name) or by a path
// "id/child/child"; a component reference takes that node's first component of its type.
// Events bind listeners: [{"target": "id", "component": "Walker", "method": "LineCreated"}].
// Numbers must lie in their field's range, nodes nest at most 64 deep counted through the
// templates they place, and a file makes at most 100,000 objects: docs/scene-limits.md.
class SceneLoader {
public:
    struct Result {
        std::unique_ptr<Scene> scene;
        std::string error; // empty on success
    };

    // What a menu shows of a scene: its "title" (the scene's name when it has none) and its
    // "order" (kUnordered when it has none). A file that cannot be read or parsed, or whose
    // title or order is of the wrong kind, keeps the defaults: the menu still lists it, and
    // loading it says what is wrong.
    struct Heading {
        std::string title;
        std::int32_t order = kUnordered;
    };
    static constexpr std::int32_t kUnordered = 2147483647;
    static Heading readHeading(const std::string& sceneName);

    // A scene by name from the asset folder, live in `runtime` (null: not live).
    static Result loadScene(const std::string& name, Runtime* runtime);
    // A scene from JSON text; `file` names it in messages.
    static Result loadSceneFromText(const std::string& text, const std::string& file,
                                    const std::string& sceneName, Runtime* runtime);
    // Builds the nodes of `doc` into `scene` (not live). Returns an error message or "".
    static std::string build(const nlohmann::json& doc, const std::string& file, Scene& scene);

    // Parsers for asset fields, by asset kind ("Material", "Mesh", "Template"): they turn a
    // field's JSON value into an asset or set `error`.
    using AssetParser = std::function<std::shared_ptr<Asset>(const nlohmann::json&, std::string& error)>;
    static void addAssetParser(const std::string& kind, AssetParser parser);
};

} // namespace engine
