#pragma once

#include "engine/scene/Asset.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
class Scene;

// A named resource: a node tree kept in a scene of its own that never runs. Instances are
// copies of its root (Scene::instantiate).
class Template final : public Asset {
public:
    static constexpr const char* kAssetKind = "Template";

    // How far a copy reaches, counted when the file was read: the loader refuses a copy that
    // would nest nodes too deep or make too many of them.
    struct Shape {
        int height = 1;                   // levels of nodes, the root's included
        std::size_t nodes = 1;            // nodes in all
        std::vector<std::string> deepest; // the templates along its deepest path, itself first
    };

    Template(std::string name, std::unique_ptr<Scene> prototype, Shape shape);
    ~Template() override;

    const std::string& name() const { return name_; }
    const Node& root() const;
    const Shape& shape() const { return shape_; }
    std::string describe() const override { return name_; }

private:
    std::string name_;
    std::unique_ptr<Scene> prototype_;
    Shape shape_;
};

using TemplateRef = AssetRef<Template>;

// Loads resources by name, once; later requests share the loaded template.
class Resources {
public:
    // The template, or null with `error` set (bad name, missing file, bad content).
    static std::shared_ptr<Template> load(const std::string& name, std::string& error);
    // The same, logging the error as a warning.
    static std::shared_ptr<Template> load(const std::string& name);
    // Forgets every loaded template (tests that edit resource files).
    static void clear();
};

} // namespace engine
