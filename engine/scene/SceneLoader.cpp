#include "engine/scene/SceneLoader.h"

#include "engine/core/Files.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

namespace engine {

using nlohmann::json;

namespace {

// Thrown inside the loader only; turned into the Result's message at the top.
struct LoadError {
    std::string message;
    std::vector<std::string> chain; // the templates the fault is inside, outermost first
};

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

// The templates being loaded, outermost first: a template loads inside the loading of the
// file that names it.
std::vector<std::string>& loadingChain() {
    static std::vector<std::string> chain;
    return chain;
}

// "A > B > C", long chains shortened in the middle.
std::string chainText(const std::vector<std::string>& chain) {
    constexpr std::size_t kEnds = 4;
    std::string out;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain.size() > 2 * kEnds + 1 && i == kEnds) {
            out += " > ... (" + std::to_string(chain.size() - 2 * kEnds) + " more)";
            i = chain.size() - kEnds - 1;
            continue;
        }
        out += (i == 0 ? "" : " > ") + chain[i];
    }
    return out;
}

std::unordered_map<std::string, SceneLoader::AssetParser>& assetParsers() {
    static std::unordered_map<std::string, SceneLoader::AssetParser> parsers;
    return parsers;
}

// A number that a float holds as a finite value (1e300 is finite only as a double).
bool isFloat(const json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool isNumberArray(const json& j, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    return std::all_of(j.begin(), j.end(), isFloat);
}

// A whole number in lo..hi, whether the parser kept it signed or unsigned.
bool wholeNumberIn(const json& j, long long lo, long long hi, long long& out) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(u);
    } else if (j.is_number_integer()) {
        out = j.get<long long>();
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

std::string withChain(const LoadError& e);

// Where in the file we are, for messages.
struct Where {
    std::string file;
    std::string object;
    std::string component;

    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        std::ostringstream m;
        m << file << ": object '" << object << "'";
        if (!component.empty()) m << ", component '" << component << "'";
        if (!field.empty()) m << ", field '" << field << "'";
        m << ": " << what;
        throw LoadError{m.str(), loadingChain()};
    }

    // A fault inside a template this file names. Inside a template it goes up as it is, so
    // that the message names the file at fault and the outermost file once, not every file
    // in between.
    [[noreturn]] void failInside(const std::string& field, const LoadError& inner) const {
        if (!loadingChain().empty()) throw inner;
        try {
            fail(field, withChain(inner));
        } catch (LoadError& e) {
            e.chain.clear();
            throw;
        }
    }
};

// A fault's message with the templates it is inside.
std::string withChain(const LoadError& e) {
    return e.chain.empty() ? e.message : e.message + " (inside " + chainText(e.chain) + ")";
}

// A template by name for a file being built: the cached one, or one read now.
struct TemplateLoad {
    std::shared_ptr<Template> t;
    std::string error;    // why not, when `t` is null
    bool inFile = false;  // the fault is inside the template's own file (`fault` says where)
    LoadError fault;
};
TemplateLoad loadTemplate(const std::string& name, int rootDepth);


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
    Node* resolve(const std::string& path, std::string& why) const {
        std::string head = path;
        std::string rest;
        if (auto slash = path.find('/'); slash != std::string::npos) {
            head = path.substr(0, slash);
            rest = path.substr(slash + 1);
        }
        auto it = byId_.find(head);
        if (it == byId_.end()) {
            why = "references '" + path + "', which is not in this file";
            return nullptr;
        }
        if (!it->second) {
            why = "references '" + head + "', which names more than one object; give them distinct \"id\"s";
            return nullptr;
        }
        Node* n = it->second;
        std::size_t start = 0;
        while (!rest.empty() && start <= rest.size()) {
            auto slash = rest.find('/', start);
            std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            Node* child = n->findChild(part);
            if (!child) {
                why = "references '" + path + "': '" + n->name() + "' has no child '" + part + "'";
                return nullptr;
            }
            n = child;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return n;
    }

private:
    std::unordered_map<std::string, Node*> byId_;
};

// Names that our scene files used before the engine's vocabulary was settled. They are
// refused like any unknown name, but the message gives the name that replaced them.
std::string renamedHint(const std::string& old) {
    static const std::unordered_map<std::string, std::string> renamed = {
        {"MeshFilter", "MeshHolder"},
        {"constraints", "axisLocks (with bits of its own: position x 1, y 2, z 4, rotation x 8, y 16, z 32)"},
        {"sharedMesh", "mesh"},
        {"sizeDelta", "sizeOffset"},
    };
    const auto it = renamed.find(old);
    return it == renamed.end() ? "" : " (it is now " + it->second + ")";
}

// Applies a component's JSON object to its fields; every key must name a field.
class JsonReader final : public FieldVisitor {
public:
    JsonReader(const json& obj, const Where& where, const NodeIndex& index)
        : obj_(obj), where_(where), index_(index) {}

    void finish() {
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            if (!seen_.count(it.key())) where_.fail(it.key(), "no such field" + renamedHint(it.key()));
        }
    }

    void field(const char* name, bool& v) override {
        if (const json* j = take(name)) v = as(*j, name, json::value_t::boolean, "true or false").get<bool>();
    }
    void field(const char* name, std::int32_t& v) override { field(name, v, kWholeNumberRange); }
    void field(const char* name, std::int32_t& v, FieldRange range) override {
        if (const json* j = take(name)) {
            if (!j->is_number_integer()) where_.fail(name, "expected a whole number");
            long long x = 0;
            if (!wholeNumberIn(*j, INT32_MIN, INT32_MAX, x) || x < range.min || x > range.max)
                outside(name, *j, range);
            v = static_cast<std::int32_t>(x);
        }
    }
    void field(const char* name, float& v) override { field(name, v, kNumberRange); }
    void field(const char* name, float& v, FieldRange range) override {
        if (const json* j = take(name)) v = number(*j, name, range);
    }
    void field(const char* name, std::string& v) override {
        if (const json* j = take(name)) v = as(*j, name, json::value_t::string, "a string").get<std::string>();
    }
    void field(const char* name, common::Vec2& v) override {
        if (const json* j = take(name)) {
            if (!isNumberArray(*j, 2)) where_.fail(name, "expected [x, y]");
            inRange(name, *j, kNumberRange);
            v = {(*j)[0].get<float>(), (*j)[1].get<float>()};
        }
    }
    void field(const char* name, common::Vec3& v) override { field(name, v, kNumberRange); }
    void field(const char* name, common::Vec3& v, FieldRange range) override {
        if (const json* j = take(name)) v = vec3(*j, name, range);
    }
    void field(const char* name, common::Quat& v) override {
        if (const json* j = take(name)) v = quat(*j, name, where_);
    }
    void field(const char* name, common::ColorRGBA& v) override {
        if (const json* j = take(name)) {
            if (!isNumberArray(*j, 4) && !isNumberArray(*j, 3)) where_.fail(name, "expected [r, g, b, a]");
            inRange(name, *j, kNumberRange);
            v = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
                 j->size() == 4 ? (*j)[3].get<float>() : 1.0f};
        }
    }
    void field(const char* name, std::vector<common::Vec2>& v) override {
        if (const json* j = take(name)) {
            v.clear();
            for (const auto& e : list(*j, name)) {
                if (!isNumberArray(e, 2)) where_.fail(name, "expected a list of [x, y]");
                inRange(name, e, kNumberRange);
                v.push_back({e[0].get<float>(), e[1].get<float>()});
            }
        }
    }
    void field(const char* name, std::vector<common::Vec3>& v) override {
        if (const json* j = take(name)) {
            v.clear();
            for (const auto& e : list(*j, name)) v.push_back(vec3(e, name, kNumberRange));
        }
    }
    void field(const char* name, std::vector<float>& v) override {
        if (const json* j = take(name)) {
            v.clear();
            for (const auto& e : list(*j, name)) v.push_back(number(e, name, kNumberRange));
        }
    }
    void field(const char* name, std::vector<std::string>& v) override {
        if (const json* j = take(name)) {
            v.clear();
            for (const auto& e : list(*j, name)) v.push_back(as(e, name, json::value_t::string, "strings").get<std::string>());
        }
    }
    void field(const char* name, EventBase& ev) override {
        const json* j = take(name);
        if (!j) return;
        ev.bindings().clear();
        for (const auto& b : list(*j, name)) {
            if (!b.is_object() || !b.contains("target") || !b.contains("component") || !b.contains("method") ||
                !b["target"].is_string() || !b["component"].is_string() || !b["method"].is_string())
                where_.fail(name, "expected listeners {\"target\", \"component\", \"method\"}");
            const std::string target = b["target"], type = b["component"], method = b["method"];
            std::string why;
            Node* n = index_.resolve(target, why);
            if (!n) where_.fail(name, why);
            const auto* entry = ComponentRegistry::instance().find(type);
            if (!entry) where_.fail(name, "listener component '" + type + "' is not a known component");
            Component* c = nullptr;
            for (const auto& comp : n->components()) {
                const Component& candidate = *comp;
                if (ComponentRegistry::instance().find(typeid(candidate)) == entry) { c = comp.get(); break; }
            }
            if (!c) where_.fail(name, "'" + target + "' has no component '" + type + "'");
            auto m = entry->methods.find(method);
            if (m == entry->methods.end()) where_.fail(name, type + " has no bindable method '" + method + "'");
            if (!ev.bind(*c, type, method, m->second))
                where_.fail(name, type + "." + method + " takes other arguments than this event passes");
        }
    }
    void field(const char* name, AssetSlot& slot) override {
        const json* j = take(name);
        if (!j) return;
        if (j->is_null()) { slot.setAsset(nullptr); return; }
        auto it = assetParsers().find(slot.kind());
        if (it == assetParsers().end()) where_.fail(name, std::string("no reader for ") + slot.kind() + " assets");
        std::string error;
        auto asset = it->second(*j, error);
        if (!asset) where_.fail(name, error.empty() ? "bad " + std::string(slot.kind()) : error);
        if (!slot.setAsset(asset)) where_.fail(name, std::string("not a ") + slot.kind());
    }
    void reference(const char* name, ObjectId& id, const RefType& type) override {
        if (const json* j = take(name)) id = resolveRef(*j, name, type);
    }
    void referenceList(const char* name, RefListAccess& refs, const RefType& type) override {
        const json* j = take(name);
        if (!j) return;
        const auto& items = list(*j, name);
        refs.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) refs.at(i) = resolveRef(items[i], name, type);
    }

    static common::Quat quat(const json& j, const char* name, const Where& where) {
        if (isNumberArray(j, 3) || isNumberArray(j, 4)) inRange(name, j, kNumberRange, where);
        if (isNumberArray(j, 3)) return common::Quat::euler(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
        if (isNumberArray(j, 4))
            return common::Quat{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()}.normalized();
        where.fail(name, "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
    }

    // Every number of `j` (a number or a list of them) inside `range`.
    static void inRange(const char* name, const json& j, FieldRange range, const Where& where) {
        if (j.is_array()) {
            for (const auto& e : j) inRange(name, e, range, where);
            return;
        }
        const double d = j.get<double>();
        if (d < range.min || d > range.max) outside(name, j, range, where);
    }
    [[noreturn]] static void outside(const char* name, const json& j, FieldRange range, const Where& where) {
        where.fail(name, j.dump() + " is outside " + numberText(range.min) + ".." + numberText(range.max));
    }
    // Whole numbers as they are written (1000000, not 1e+06), others as short as they go.
    static std::string numberText(double d) {
        if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        std::ostringstream s;
        s << d;
        return s.str();
    }

private:
    const json* take(const char* name) {
        auto it = obj_.find(name);
        if (it == obj_.end()) return nullptr;
        seen_.insert(name);
        return &*it;
    }
    const json& as(const json& j, const char* name, json::value_t t, const char* what) {
        if (j.type() != t) where_.fail(name, std::string("expected ") + what);
        return j;
    }
    const json& list(const json& j, const char* name) {
        if (!j.is_array()) where_.fail(name, "expected a list");
        return j;
    }
    float number(const json& j, const char* name, FieldRange range) {
        if (!isFloat(j)) where_.fail(name, "expected a finite number");
        inRange(name, j, range);
        return j.get<float>();
    }
    common::Vec3 vec3(const json& j, const char* name, FieldRange range) {
        if (!isNumberArray(j, 3)) where_.fail(name, "expected [x, y, z]");
        inRange(name, j, range);
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
    void inRange(const char* name, const json& j, FieldRange range) { inRange(name, j, range, where_); }
    [[noreturn]] void outside(const char* name, const json& j, FieldRange range) { outside(name, j, range, where_); }
    ObjectId resolveRef(const json& j, const char* name, const RefType& type) {
        if (j.is_null()) return {};
        if (!j.is_string()) where_.fail(name, "expected the id of an object");
        std::string why;
        Node* n = index_.resolve(j.get<std::string>(), why);
        if (!n) where_.fail(name, why);
        Object* target = type.fromNode(*n);
        if (!target)
            where_.fail(name, "'" + j.get<std::string>() + "' has no " +
                                  ComponentRegistry::instance().nameOf(type.type));
        return target->id();
    }

    const json& obj_;
    const Where& where_;
    const NodeIndex& index_;
    std::set<std::string> seen_;
};

struct PendingFields {
    Component* component;
    const json* desc;
    Where where;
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
        for (const PendingFields& p : pending_) {
            JsonReader reader(*p.desc, p.where, index_);
            p.component->fields(reader);
            reader.finish();
        }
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
        static const std::set<std::string> keys{"name", "id", "tag", "layer", "active", "position", "rotation",
                                                "scale", "template", "components", "children"};
        const bool named = desc.contains("name") && desc["name"].is_string();
        const std::string name = named ? desc["name"].get<std::string>() : existing ? existing->name() : "Node";
        Where where{file_, parentPath.empty() ? name : parentPath + "/" + name, ""};
        if (desc.contains("name") && !named) where.fail("name", "expected a string");
        for (auto it = desc.begin(); it != desc.end(); ++it)
            if (!keys.count(it.key())) where.fail("", "unknown key '" + it.key() + "'");
        if (depth > kMaxDepth) where.fail("children", "nodes nested more than " + std::to_string(kMaxDepth) + " deep");

        Node* n = existing;
        if (desc.contains("template")) {
            if (existing) where.fail("template", "a template cannot be applied to a template's own child");
            if (!desc["template"].is_string()) where.fail("template", "expected a resource name");
            TemplateLoad load = loadTemplate(desc["template"].get<std::string>(), depth);
            if (load.inFile) where.failInside("template", load.fault);
            if (!load.t) where.fail("template", load.error);
            checkPlacement(*load.t, depth, where);
            n = scene_.instantiate(load.t->root(), parent);
            n->setLocalPosition({});
            n->setLocalRotation({});
            if (desc.contains("name")) n->setName(name);
            indexSubtree(*n, true);
        } else if (!n) {
            made(1, depth, {}, where, "");
            n = scene_.createNode(name, parent);
        }
        const std::string id = desc.contains("id") ? idOf(desc["id"], where) : n->name();
        index_.add(id, n);

        if (desc.contains("tag")) {
            if (!desc["tag"].is_string()) where.fail("tag", "expected a string");
            n->setTag(desc["tag"].get<std::string>());
        }
        if (desc.contains("layer")) {
            long long layer = 0;
            if (!wholeNumberIn(desc["layer"], 0, 31, layer)) where.fail("layer", "expected 0..31");
            n->setLayer(static_cast<int>(layer));
        }
        if (desc.contains("active")) {
            if (!desc["active"].is_boolean()) where.fail("active", "expected true or false");
            n->setActive(desc["active"].get<bool>());
        }
        if (desc.contains("position")) {
            if (!isNumberArray(desc["position"], 3)) where.fail("position", "expected [x, y, z]");
            const auto& p = desc["position"];
            JsonReader::inRange("position", p, kNumberRange, where);
            n->setLocalPosition({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        }
        if (desc.contains("rotation")) n->setLocalRotation(JsonReader::quat(desc["rotation"], "rotation", where));
        if (desc.contains("scale")) {
            if (!isNumberArray(desc["scale"], 3)) where.fail("scale", "expected [x, y, z]");
            const auto& s = desc["scale"];
            JsonReader::inRange("scale", s, kScaleRange, where);
            n->setLocalScale({s[0].get<float>(), s[1].get<float>(), s[2].get<float>()});
        }
        if (desc.contains("components")) {
            if (!desc["components"].is_array()) where.fail("components", "expected a list");
            // Components a template copy brought along are overridden, each by the first entry
            // of its type; other entries add components.
            std::vector<Component*> copied;
            if (desc.contains("template") || existing)
                for (const auto& c : n->components()) copied.push_back(c.get());
            for (const auto& cs : desc["components"]) component(cs, *n, where, copied);
        }
        if (desc.contains("children")) {
            if (!desc["children"].is_array()) where.fail("children", "expected a list");
            for (const auto& child : desc["children"]) {
                // Inside a template copy, a child of the same name is overridden, not added.
                Node* match = nullptr;
                if (desc.contains("template") || existing)
                    if (child.is_object() && child.contains("name") && child["name"].is_string())
                        match = n->findChild(child["name"].get<std::string>());
                node(child, n, where.object, match, depth + 1);
            }
        }
    }

    void component(const json& cs, Node& n, Where where, std::vector<Component*>& copied) {
        if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
            where.fail("", "a component needs a \"type\"");
        const std::string type = cs["type"];
        where.component = type;
        const auto* entry = ComponentRegistry::instance().find(type);
        if (!entry) where.fail("", "unknown component type" + renamedHint(type));
        Component* c = nullptr;
        const auto match = std::find_if(copied.begin(), copied.end(), [entry](Component* existing) {
            return ComponentRegistry::instance().find(typeid(*existing)) == entry;
        });
        if (match != copied.end()) {
            c = *match;
            copied.erase(match);
        } else {
            c = n.addComponentByName(type);
        }
        if (cs.contains("enabled")) {
            if (!cs["enabled"].is_boolean()) where.fail("enabled", "expected true or false");
            c->setEnabled(cs["enabled"].get<bool>());
        }
        pending_.push_back({c, &cs, where});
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
    Built built = buildFromText(text, file, sceneName, runtime, 1);
    if (built.fault) return {nullptr, built.fault->message};
    for (const Node* root : built.scene->roots()) {
        std::string missing = firstMissingPiece(*root, file);
        if (!missing.empty()) return {nullptr, std::move(missing)};
    }
    return {std::move(built.scene), {}};
}

SceneLoader::Result SceneLoader::loadScene(const std::string& name, Runtime* runtime) {
    std::string error;
    auto path = Assets::scenePath(name, error);
    if (!path) return {nullptr, error};
    std::string text = readFile(path->string(), error);
    if (!error.empty()) return {nullptr, error};
    return loadSceneFromText(text, path->string(), name, runtime);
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
    chain.push_back(name);
    Built built = buildFromText(text, path->string(), name, nullptr, rootDepth);
    chain.pop_back();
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

void Resources::clear() { templateCache().clear(); }

} // namespace engine

#include "engine/core/Log.h"

std::shared_ptr<engine::Template> engine::Resources::load(const std::string& name) {
    std::string error;
    auto t = load(name, error);
    if (!t) logWarning(error);
    return t;
}
