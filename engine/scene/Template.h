#pragma once

#include "engine/scene/Asset.h"

#include <memory>
#include <string>

namespace engine {

class Node;
class Scene;

// A named resource: a node tree kept in a scene of its own that never runs. Instances are
// copies of its root (Scene::instantiate).
class Template final : public Asset {
public:
    static constexpr const char* kAssetKind = "Template";

    Template(std::string name, std::unique_ptr<Scene> prototype);
    ~Template() override;

    const std::string& name() const { return name_; }
    const Node& root() const;
    std::string describe() const override { return name_; }

private:
    std::string name_;
    std::unique_ptr<Scene> prototype_;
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
