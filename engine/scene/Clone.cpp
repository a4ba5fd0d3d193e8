#include "engine/scene/Clone.h"

#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

namespace {

// Source id to copy id, every object of the copied tree. Filled once, sorted once, then only
// read: a clone's few dozen entries want no hash nodes of their own.
class RemapTable {
public:
    void reserve(std::size_t count) { entries_.reserve(count); }
    void add(ObjectId from, ObjectId to) { entries_.push_back({from.key(), to}); }
    void seal() {
        std::sort(entries_.begin(), entries_.end(),
                  [](const Entry& a, const Entry& b) { return a.from < b.from; });
    }
    // Ids from outside the copied tree stay as they are.
    ObjectId operator()(ObjectId id) const {
        const std::uint64_t key = id.key();
        auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const Entry& e, std::uint64_t k) { return e.from < k; });
        return it != entries_.end() && it->from == key ? it->to : id;
    }

private:
    struct Entry {
        std::uint64_t from;
        ObjectId to;
    };
    std::vector<Entry> entries_;
};

// One visited field of the source component, in declaration order. Only pointers and ids:
// the source outlives the copy's visit, and a list's ids sit in one array for all fields.
struct SourceField {
    void* value = nullptr;     // plain fields: the source's storage
    AssetSlot* asset = nullptr;
    ObjectId id;               // references
    std::uint32_t listBegin = 0;
    std::uint32_t listSize = 0;
};

class Collector final : public FieldVisitor {
public:
    std::vector<SourceField> fields;
    std::vector<ObjectId> listIds;

    void clear() {
        fields.clear();
        listIds.clear();
    }

    void field(const char*, bool& v) override { plain(&v); }
    void field(const char*, std::int32_t& v) override { plain(&v); }
    void field(const char*, float& v) override { plain(&v); }
    void field(const char*, std::string& v) override { plain(&v); }
    void field(const char*, common::Vec2& v) override { plain(&v); }
    void field(const char*, common::Vec3& v) override { plain(&v); }
    void field(const char*, common::Quat& v) override { plain(&v); }
    void field(const char*, common::ColorRGBA& v) override { plain(&v); }
    void field(const char*, std::vector<common::Vec2>& v) override { plain(&v); }
    void field(const char*, std::vector<common::Vec3>& v) override { plain(&v); }
    void field(const char*, std::vector<float>& v) override { plain(&v); }
    void field(const char*, std::vector<std::string>& v) override { plain(&v); }
    void field(const char*, EventBase& v) override { plain(&v); }
    void field(const char*, AssetSlot& v) override {
        SourceField f;
        f.asset = &v;
        fields.push_back(f);
    }
    void reference(const char*, ObjectId& id, const RefType&) override {
        SourceField f;
        f.id = id;
        fields.push_back(f);
    }
    void referenceList(const char*, RefListAccess& list, const RefType&) override {
        SourceField f;
        f.listBegin = static_cast<std::uint32_t>(listIds.size());
        f.listSize = static_cast<std::uint32_t>(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) listIds.push_back(list.at(i));
        fields.push_back(f);
    }

private:
    void plain(void* p) {
        SourceField f;
        f.value = p;
        fields.push_back(f);
    }
};

// Visits the copy's fields in the same order, so field i of the copy is field i of the source.
class Copier final : public FieldVisitor {
public:
    Copier(const Collector& src, const RemapTable& remap) : src_(src), remap_(remap) {}

    void field(const char*, bool& v) override { v = next<bool>(); }
    void field(const char*, std::int32_t& v) override { v = next<std::int32_t>(); }
    void field(const char*, float& v) override { v = next<float>(); }
    void field(const char*, std::string& v) override { v = next<std::string>(); }
    void field(const char*, common::Vec2& v) override { v = next<common::Vec2>(); }
    void field(const char*, common::Vec3& v) override { v = next<common::Vec3>(); }
    void field(const char*, common::Quat& v) override { v = next<common::Quat>(); }
    void field(const char*, common::ColorRGBA& v) override { v = next<common::ColorRGBA>(); }
    void field(const char*, std::vector<common::Vec2>& v) override { v = next<std::vector<common::Vec2>>(); }
    void field(const char*, std::vector<common::Vec3>& v) override { v = next<std::vector<common::Vec3>>(); }
    void field(const char*, std::vector<float>& v) override { v = next<std::vector<float>>(); }
    void field(const char*, std::vector<std::string>& v) override { v = next<std::vector<std::string>>(); }
    void field(const char*, EventBase& v) override {
        v.bindings() = next<EventBase>().bindings();
        for (EventBinding& b : v.bindings()) b.target = remap_(b.target);
    }
    void field(const char*, AssetSlot& v) override { v.setAsset(src_.fields[i_++].asset->getAsset()); }
    void reference(const char*, ObjectId& id, const RefType&) override { id = remap_(src_.fields[i_++].id); }
    void referenceList(const char*, RefListAccess& list, const RefType&) override {
        const SourceField& f = src_.fields[i_++];
        list.resize(f.listSize);
        for (std::uint32_t k = 0; k < f.listSize; ++k) list.at(k) = remap_(src_.listIds[f.listBegin + k]);
    }

private:
    template <class T>
    const T& next() { return *static_cast<const T*>(src_.fields[i_++].value); }

    const Collector& src_;
    const RemapTable& remap_;
    std::size_t i_ = 0;
};

struct Pair {
    Component* from;
    Component* to;
};

// The registry's entry for each type met in this copy: a lookup by type hashes the type's
// whole name, and a template repeats a handful of types many times.
class EntryCache {
public:
    const ComponentRegistry::Entry* find(const std::type_info& type) {
        for (const Known& k : known_)
            if (k.type == &type || *k.type == type) return k.entry;
        const auto* entry = ComponentRegistry::instance().find(type);
        known_.push_back({&type, entry});
        return entry;
    }

private:
    struct Known {
        const std::type_info* type;
        const ComponentRegistry::Entry* entry;
    };
    std::vector<Known> known_;
};

struct CopyState {
    RemapTable remap;
    std::vector<Pair> pairs;
    EntryCache entries;
};

Node* copyNode(const Node& src, Scene& target, Node* parent, CopyState& state) {
    Node* n = target.createNode(src.name(), parent);
    n->setTag(src.tag());
    n->setLayer(src.layer());
    n->setActive(src.isActiveSelf());
    n->setLocalPosition(src.localPosition());
    n->setLocalRotation(src.localRotation());
    n->setLocalScale(src.localScale());
    state.remap.add(src.id(), n->id());
    return n;
}

void copyComponent(const Component& c, Node& n, CopyState& state) {
    if (c.isDestroyed()) return;
    const auto* entry = state.entries.find(typeid(c));
    if (!entry) return;
    Component* copy = n.addComponentOf(*entry);
    copy->setEnabled(c.enabled());
    state.remap.add(c.id(), copy->id());
    state.pairs.push_back({const_cast<Component*>(&c), copy});
}

Node* copyNodes(const Node& src, Scene& target, Node* parent, CopyState& state) {
    Node* n = copyNode(src, target, parent, state);
    for (const auto& c : src.components()) copyComponent(*c, *n, state);
    for (const Node* child : src.children())
        if (!child->isDestroyed()) copyNodes(*child, target, n, state);
    return n;
}

struct NodePair {
    const Node* from;
    Node* to;
};

void copyNodesOnly(const Node& src, Scene& target, Node* parent, CopyState& state, std::vector<NodePair>& nodes) {
    Node* n = copyNode(src, target, parent, state);
    nodes.push_back({&src, n});
    for (const Node* child : src.children())
        if (!child->isDestroyed()) copyNodesOnly(*child, target, n, state, nodes);
}

void copyFields(CopyState& state) {
    state.remap.seal();
    Collector collect; // one list of fields, grown once, for every component
    for (const Pair& p : state.pairs) {
        collect.clear();
        p.from->fields(collect);
        Copier copy(collect, state.remap);
        p.to->fields(copy);
    }
}

} // namespace

Node* cloneTree(const Node& source, Scene& target) {
    CopyState state;
    Node* root = copyNodes(source, target, nullptr, state);
    copyFields(state);
    return root;
}

void cloneScene(const Scene& source, Scene& target) {
    target.reserveLike(source);
    CopyState state;
    state.remap.reserve(source.nodeCount() + source.components().size());
    state.pairs.reserve(source.components().size());
    std::vector<NodePair> nodes;
    nodes.reserve(source.nodeCount());
    for (const Node* root : source.roots())
        if (!root->isDestroyed()) copyNodesOnly(*root, target, nullptr, state, nodes);
    std::sort(nodes.begin(), nodes.end(), [](const NodePair& a, const NodePair& b) { return a.from < b.from; });
    // Components join in the order they joined the source: their hooks, and the physics
    // world's objects, go in that order.
    for (const Component* c : source.components()) {
        auto it = std::lower_bound(nodes.begin(), nodes.end(), &c->node(),
                                   [](const NodePair& p, const Node* n) { return p.from < n; });
        if (it != nodes.end() && it->from == &c->node()) copyComponent(*c, *it->to, state);
    }
    copyFields(state);
}

} // namespace engine
