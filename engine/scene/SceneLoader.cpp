#include "engine/scene/SceneLoader.h"

#include "engine/core/Files.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Clone.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/scene/detail/FieldReader.h"
#include "engine/scene/detail/LoadFault.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace engine {

using nlohmann::json;
using namespace loader;

namespace {

// Nodes may nest this deep, counted through the templates that nodes place inside them, so
// that no file, and no chain of files, can run the loader (or any later walk of the tree)
// out of stack.
constexpr int kMaxDepth = 64;
// Templates loading one inside another, as nodes or as fields, for the same reason.
constexpr std::size_t kMaxChain = 64;
// Objects one file may make, its templates' copies included: templates that each hold two
// copies of the one before reach millions within a few files.
constexpr std::size_t kMaxNodes = 100000;
// Scales of nodes, on each axis: a collider scaled past this is larger than any world.
constexpr FieldRange kScaleRange{-1e4, 1e4};
// Larger than any scene; a bigger file is refused before it is read.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// A template by name for a file being built: the cached one, or one read now.
struct TemplateLoad {
    std::shared_ptr<Template> t;
    std::string error;    // why not, when `t` is null
    bool inFile = false;  // the fault is inside the template's own file (`fault` says where)
    LoadError fault;
};
TemplateLoad loadTemplate(const std::string& name, int rootDepth);


struct PendingFields {
    Component* component;
    const json* desc;
    Where where;
};

// A component that a template copy brought along, with its registry entry.
struct CopiedComponent {
    Component* component;
    const ComponentRegistry::Entry* entry;
};

// A node's entries, found in one pass over its object.
struct NodeEntries {
    const json* name = nullptr;
    const json* id = nullptr;
    const json* tag = nullptr;
    const json* layer = nullptr;
    const json* active = nullptr;
    const json* position = nullptr;
    const json* rotation = nullptr;
    const json* scale = nullptr;
    const json* templateName = nullptr;
    const json* components = nullptr;
    const json* children = nullptr;
    const std::string* unknown = nullptr; // the first key that names no entry

    explicit NodeEntries(const json& desc) {
        static constexpr std::pair<std::string_view, const json* NodeEntries::*> kKeys[] = {
            {"name", &NodeEntries::name},         {"id", &NodeEntries::id},
            {"tag", &NodeEntries::tag},           {"layer", &NodeEntries::layer},
            {"active", &NodeEntries::active},     {"position", &NodeEntries::position},
            {"rotation", &NodeEntries::rotation}, {"scale", &NodeEntries::scale},
            {"template", &NodeEntries::templateName}, {"components", &NodeEntries::components},
            {"children", &NodeEntries::children}};
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            const std::string& key = it.key();
            const auto known = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return k.first == key; });
            if (known != std::end(kKeys)) this->*(known->second) = &*it;
            else if (!unknown) unknown = &key;
        }
    }
};

class Builder {
public:
    // `rootDepth`: the depth the file's root nodes take, 1 for a scene; a template's file is
    // built at the depth of the node that names it, so that depth counts across files.
    Builder(const std::string& file, Scene& scene, int rootDepth)
        : file_(file), scene_(scene), rootDepth_(rootDepth), deepest_(rootDepth) {}

    void build(const json& doc) {
        if (!doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array())
            throw LoadError{file_ + ": expected an object with a \"nodes\" list", loadingChain()};
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() == "title" && !it->is_string())
                throw LoadError{file_ + ": \"title\" must be a string", loadingChain()};
            long long order = 0;
            if (it.key() == "order" && !wholeNumberIn(*it, INT32_MIN, INT32_MAX, order))
                throw LoadError{file_ + ": \"order\" must be a whole number", loadingChain()};
            if (it.key() != "nodes" && it.key() != "title" && it.key() != "order")
                throw LoadError{file_ + ": unknown key '" + it.key() + "' next to \"nodes\"", loadingChain()};
        }
        for (const auto& desc : doc["nodes"]) node(desc, nullptr, "", nullptr, rootDepth_);
        for (const PendingFields& p : pending_) readFields(*p.component, *p.desc, p.where, index_);
    }

    // What a copy of this file's root reaches (for a template).
    Template::Shape shape(const std::string& name) const {
        std::vector<std::string> deepest{name};
        deepest.insert(deepest.end(), deepestChain_.begin(), deepestChain_.end());
        return {deepest_ - rootDepth_ + 1, nodes_, std::move(deepest)};
    }

private:
    // Counts the nodes made so far and the depth reached, and through which templates.
    void made(std::size_t count, int depth, const std::vector<std::string>& through, const Where& where,
              const char* field) {
        nodes_ += count;
        if (nodes_ > kMaxNodes)
            where.fail(field, "more than " + std::to_string(kMaxNodes) + " objects in one file, copies of templates included");
        if (depth > deepest_) {
            deepest_ = depth;
            deepestChain_ = through;
        }
    }

    // A copy of `t` with its root at `depth`, if it stays inside the limits.
    void checkPlacement(const Template& t, int depth, const Where& where) {
        const Template::Shape& shape = t.shape();
        const int bottom = depth + shape.height - 1;
        if (bottom > kMaxDepth)
            where.fail("template", "'" + t.name() + "' is " + std::to_string(shape.height) + " levels deep (through " +
                                       chainText(shape.deepest) + "), placed at depth " + std::to_string(depth) +
                                       ": nodes nested more than " + std::to_string(kMaxDepth) + " deep");
        made(shape.nodes, bottom, shape.deepest, where, "template");
    }

    void node(const json& desc, Node* parent, const std::string& parentPath, Node* existing, int depth) {
        if (!desc.is_object())
            throw LoadError{file_ + ": under '" + parentPath + "': a node must be an object", loadingChain()};
        const NodeEntries e(desc);
        const bool named = e.name && e.name->is_string();
        const std::string name = named ? e.name->get<std::string>() : existing ? existing->name() : "Node";
        Where where{file_, parentPath.empty() ? name : parentPath + "/" + name, ""};
        if (e.name && !named) where.fail("name", "expected a string");
        if (e.unknown) where.fail("", "unknown key '" + *e.unknown + "'");
        if (depth > kMaxDepth) where.fail("children", "nodes nested more than " + std::to_string(kMaxDepth) + " deep");

        Node* n = existing;
        if (e.templateName) {
            if (existing) where.fail("template", "a template cannot be applied to a template's own child");
            if (!e.templateName->is_string()) where.fail("template", "expected a resource name");
            TemplateLoad load = loadTemplate(e.templateName->get<std::string>(), depth);
            if (load.inFile) where.failInside("template", load.fault);
            if (!load.t) where.fail("template", load.error);
            checkPlacement(*load.t, depth, where);
            n = scene_.instantiate(load.t->root(), parent);
            n->setLocalPosition({});
            n->setLocalRotation({});
            if (e.name) n->setName(name);
            indexSubtree(*n, true);
        } else if (!n) {
            made(1, depth, {}, where, "");
            n = scene_.createNode(name, parent);
        }
        if (e.id) index_.add(idOf(*e.id, where), n);
        else index_.add(n->name(), n);

        if (e.tag) {
            if (!e.tag->is_string()) where.fail("tag", "expected a string");
            n->setTag(e.tag->get<std::string>());
        }
        if (e.layer) {
            long long layer = 0;
            if (!wholeNumberIn(*e.layer, 0, 31, layer)) where.fail("layer", "expected 0..31");
            n->setLayer(static_cast<int>(layer));
        }
        if (e.active) {
            if (!e.active->is_boolean()) where.fail("active", "expected true or false");
            n->setActive(e.active->get<bool>());
        }
        if (e.position) {
            const json& p = *e.position;
            if (!isNumberArray(p, 3)) where.fail("position", "expected [x, y, z]");
            checkInRange("position", p, kNumberRange, where);
            n->setLocalPosition({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        }
        if (e.rotation) n->setLocalRotation(readRotation(*e.rotation, "rotation", where));
        if (e.scale) {
            const json& s = *e.scale;
            if (!isNumberArray(s, 3)) where.fail("scale", "expected [x, y, z]");
            checkInRange("scale", s, kScaleRange, where);
            n->setLocalScale({s[0].get<float>(), s[1].get<float>(), s[2].get<float>()});
        }
        const bool copy = e.templateName || existing;
        if (e.components) {
            if (!e.components->is_array()) where.fail("components", "expected a list");
            // Components a template copy brought along are overridden, each by the first entry
            // of its type; other entries add components.
            std::vector<CopiedComponent> copied;
            if (copy)
                for (const auto& c : n->components())
                    copied.push_back({c.get(), ComponentRegistry::instance().find(typeid(*c))});
            for (const auto& cs : *e.components) component(cs, *n, where, copied);
        }
        if (e.children) {
            if (!e.children->is_array()) where.fail("children", "expected a list");
            for (const auto& child : *e.children) {
                // Inside a template copy, a child of the same name is overridden, not added.
                Node* match = nullptr;
                if (copy && child.is_object())
                    if (const auto childName = child.find("name"); childName != child.end() && childName->is_string())
                        match = n->findChild(childName->get_ref<const std::string&>());
                node(child, n, where.object, match, depth + 1);
            }
        }
    }

    void component(const json& cs, Node& n, Where where, std::vector<CopiedComponent>& copied) {
        const auto typeName = cs.is_object() ? cs.find("type") : cs.end();
        if (!cs.is_object() || typeName == cs.end() || !typeName->is_string())
            where.fail("", "a component needs a \"type\"");
        const std::string& type = typeName->get_ref<const std::string&>();
        where.component = type;
        const auto* entry = ComponentRegistry::instance().find(type);
        if (!entry) where.fail("", "unknown component type" + renamedHint(type));
        Component* c = nullptr;
        const auto match =
            std::find_if(copied.begin(), copied.end(), [entry](const CopiedComponent& e) { return e.entry == entry; });
        if (match != copied.end()) {
            c = match->component;
            copied.erase(match);
        } else {
            c = n.addComponentOf(*entry);
        }
        if (const auto enabled = cs.find("enabled"); enabled != cs.end()) {
            if (!enabled->is_boolean()) where.fail("enabled", "expected true or false");
            c->setEnabled(enabled->get<bool>());
        }
        pending_.push_back({c, &cs, std::move(where)});
    }

    void indexSubtree(Node& n, bool isRoot) {
        if (!isRoot) index_.add(n.name(), &n);
        for (Node* c : n.children()) indexSubtree(*c, false);
    }

    std::string idOf(const json& j, const Where& where) {
        if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>().find('/') != std::string::npos)
            where.fail("id", "expected a non-empty string without '/'");
        return j.get<std::string>();
    }

    std::string file_;
    Scene& scene_;
    NodeIndex index_;
    std::vector<PendingFields> pending_;
    int rootDepth_;
    int deepest_;
    std::vector<std::string> deepestChain_; // the templates the deepest node is in
    std::size_t nodes_ = 0;
};

std::string readFile(const std::string& path, std::string& error) {
    std::string text;
    if (const std::string why = readRegularFile(path, kMaxFileBytes, text); !why.empty())
        error = path + ": cannot be read (" + why + ")";
    return text;
}

// A file built into a new scene; a fault comes back as the LoadError that names it.
struct Built {
    std::unique_ptr<Scene> scene;
    Template::Shape shape;
    std::optional<LoadError> fault;
};

Built buildFromText(const std::string& text, const std::string& file, const std::string& sceneName,
                    Runtime* runtime, int rootDepth) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Not only syntax: a number too large for a double is refused as out of range.
        return {nullptr, {}, LoadError{file + ": not valid JSON: " + e.what(), loadingChain()}};
    }
    auto scene = std::make_unique<Scene>(sceneName, runtime);
    try {
        Builder builder(file, *scene, rootDepth);
        builder.build(doc);
        return {std::move(scene), builder.shape(sceneName), std::nullopt};
    } catch (const LoadError& e) {
        return {nullptr, {}, e};
    } catch (const json::exception& e) {
        return {nullptr, {}, LoadError{file + ": " + e.what(), loadingChain()}};
    }
}

// Scene files as last read and built, by path. A stage is loaded again at every clear and
// failure: while its file reads the same, the new scene is a copy of the one built from it
// before, which never runs, and the parse and the build are saved; a file changed on disk
// since is read anew, so that an edited scene shows at its next load. Bounded by the files of
// the scene folder.
struct KeptScene {
    std::string text;
    std::unique_ptr<Scene> built;
    ClonePlan plan; // of `built`
};

std::unordered_map<std::string, KeptScene>& keptScenes() {
    // Never destroyed, as the template cache: kept scenes torn down at exit would touch the
    // registries and the object table after they have gone.
    static auto* kept = new std::unordered_map<std::string, KeptScene>;
    return *kept;
}

// Where each scene name was last found, under the asset folder of then: a stage's reload
// reads its file there without asking the file system first whether it is there. A file that
// cannot be read there any more is looked up again, for the message that says why.
struct ScenePlace {
    std::string root; // the asset folder's path
    std::filesystem::path path;
    std::string file; // `path` as messages and the kept scenes name it
};

std::unordered_map<std::string, ScenePlace>& scenePlaces() {
    static std::unordered_map<std::string, ScenePlace> places;
    return places;
}

// The scene's file by name, with its text read into `text`; null with `error` set when
// there is none or it cannot be read.
const ScenePlace* readSceneFile(const std::string& name, std::string& text, std::string& error) {
    auto& places = scenePlaces();
    const std::string& root = Assets::root().native();
    if (auto known = places.find(name); known != places.end() && known->second.root == root &&
                                        readRegularFile(known->second.path, kMaxFileBytes, text).empty())
        return &known->second;
    auto path = Assets::scenePath(name, error);
    if (!path) {
        places.erase(name);
        return nullptr;
    }
    const ScenePlace& place = places.insert_or_assign(name, ScenePlace{root, *path, path->string()}).first->second;
    text = readFile(place.file, error);
    return error.empty() ? &place : nullptr;
}

// The node's place in its scene, "Climber/HandR", as load messages name objects.
std::string pathOf(const Node& n) {
    return n.parent() ? pathOf(*n.parent()) + "/" + n.name() : n.name();
}

// The first piece that a component of the scene says the scene lacks, as a load message,
// or "" when every component has what it needs.
std::string firstMissingPiece(const Node& n, const std::string& file) {
    for (const auto& c : n.components()) {
        const std::string what = c->missingPiece();
        if (!what.empty())
            return file + ": object '" + pathOf(n) + "', component '" + c->typeName() + "': " + what;
    }
    for (const Node* child : n.children()) {
        std::string message = firstMissingPiece(*child, file);
        if (!message.empty()) return message;
    }
    return {};
}

// The built scene, once every component in it has what it needs; else the first fault.
SceneLoader::Result checked(Built built, const std::string& file) {
    if (built.fault) return {nullptr, built.fault->message};
    for (const Node* root : built.scene->roots()) {
        std::string missing = firstMissingPiece(*root, file);
        if (!missing.empty()) return {nullptr, std::move(missing)};
    }
    return {std::move(built.scene), {}};
}
} // namespace

std::string SceneLoader::build(const json& doc, const std::string& file, Scene& scene) {
    try {
        Builder(file, scene, 1).build(doc);
    } catch (const LoadError& e) {
        return e.message;
    } catch (const json::exception& e) {
        return file + ": " + e.what();
    }
    return {};
}

SceneLoader::Result SceneLoader::loadSceneFromText(const std::string& text, const std::string& file,
                                                   const std::string& sceneName, Runtime* runtime) {
    return checked(buildFromText(text, file, sceneName, runtime, 1), file);
}

SceneLoader::Result SceneLoader::loadScene(const std::string& name, Runtime* runtime) {
    std::string error;
    std::string text;
    const ScenePlace* place = readSceneFile(name, text, error);
    if (!place) return {nullptr, error};
    const std::string& file = place->file;
    auto& kept = keptScenes();
    auto it = kept.find(file);
    if (it == kept.end() || it->second.text != text) {
        Result built = checked(buildFromText(text, file, name, nullptr, 1), file);
        if (!built.scene) {
            kept.erase(file);
            return built;
        }
        ClonePlan plan(*built.scene);
        it = kept.insert_or_assign(file, KeptScene{std::move(text), std::move(built.scene), std::move(plan)}).first;
    }
    auto scene = std::make_unique<Scene>(name, runtime);
    cloneScene(*it->second.built, it->second.plan, *scene);
    return {std::move(scene), {}};
}

SceneLoader::Heading SceneLoader::readHeading(const std::string& sceneName) {
    Heading h{sceneName};
    std::string error;
    const auto path = Assets::scenePath(sceneName, error);
    if (!path) return h;
    const std::string text = readFile(path->string(), error);
    if (!error.empty()) return h;
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) return h;
    if (const auto t = doc.find("title"); t != doc.end() && t->is_string()) h.title = t->get<std::string>();
    long long order = 0;
    if (const auto o = doc.find("order"); o != doc.end() && wholeNumberIn(*o, INT32_MIN, INT32_MAX, order))
        h.order = static_cast<std::int32_t>(order);
    return h;
}

void SceneLoader::addAssetParser(const std::string& kind, AssetParser parser) {
    assetParsers()[kind] = std::move(parser);
}

// ---- templates ---------------------------------------------------------------------------

Template::Template(std::string name, std::unique_ptr<Scene> prototype, Shape shape)
    : name_(std::move(name)), prototype_(std::move(prototype)), shape_(std::move(shape)) {}

Template::~Template() = default;

const Node& Template::root() const { return *prototype_->roots().front(); }

namespace {
std::unordered_map<std::string, std::shared_ptr<Template>>& templateCache() {
    // Never destroyed: tearing template scenes down after the registries and the object
    // table have gone at exit would touch freed memory.
    static auto* cache = new std::unordered_map<std::string, std::shared_ptr<Template>>;
    return *cache;
}

TemplateLoad loadTemplate(const std::string& name, int rootDepth) {
    TemplateLoad load;
    if (auto it = templateCache().find(name); it != templateCache().end()) {
        load.t = it->second;
        return load;
    }
    auto path = Assets::resourcePath(name, load.error);
    if (!path) return load;
    auto& chain = loadingChain();
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
        load.error = "resource '" + name + "' contains itself";
        return load;
    }
    if (chain.size() >= kMaxChain) {
        load.error = "'" + name + "' would make templates inside one another more than " + std::to_string(kMaxChain) +
                     " deep";
        return load;
    }
    std::string text = readFile(path->string(), load.error);
    if (!load.error.empty()) return load;
    // Off the chain again however the build ends.
    struct Link {
        std::vector<std::string>& chain;
        ~Link() { chain.pop_back(); }
    } link{chain};
    chain.push_back(name);
    Built built = buildFromText(text, path->string(), name, nullptr, rootDepth);
    if (built.fault) {
        load.inFile = true;
        load.fault = std::move(*built.fault);
        load.error = load.fault.message;
        return load;
    }
    if (built.scene->roots().size() != 1) {
        load.error = path->string() + ": a resource must have exactly one root node";
        return load;
    }
    load.t = std::make_shared<Template>(name, std::move(built.scene), std::move(built.shape));
    templateCache()[name] = load.t;
    return load;
}

// A template named by a field is copied at run time, wherever the game puts it: it is read
// on its own, at depth 1.
const bool templateParserAdded = [] {
    SceneLoader::addAssetParser(Template::kAssetKind, [](const json& j, std::string& error) -> std::shared_ptr<Asset> {
        if (!j.is_string()) {
            error = "expected the name of a resource";
            return nullptr;
        }
        TemplateLoad load = loadTemplate(j.get<std::string>(), 1);
        if (load.inFile && !loadingChain().empty()) throw load.fault;
        if (!load.t) error = load.inFile ? withChain(load.fault) : load.error;
        return load.t;
    });
    return true;
}();
} // namespace

std::shared_ptr<Template> Resources::load(const std::string& name, std::string& error) {
    (void)templateParserAdded;
    TemplateLoad load = loadTemplate(name, 1);
    if (!load.t) error = load.inFile ? withChain(load.fault) : load.error;
    return load.t;
}

void Resources::clear() {
    templateCache().clear();
    // Kept scenes hold copies of the templates as they were.
    keptScenes().clear();
}

} // namespace engine

#include "engine/core/Log.h"

std::shared_ptr<engine::Template> engine::Resources::load(const std::string& name) {
    std::string error;
    auto t = load(name, error);
    if (!t) logWarning(error);
    return t;
}
