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
    void add(ObjectId from, ObjectId to) { entries_.push_back({from.key(), to}); }
    // Every entry at once, the source ids already in order: `to` by each id's place.
    void fillSorted(const std::vector<std::uint64_t>& from, const std::vector<std::uint32_t>& places,
                    const std::vector<ObjectId>& to) {
        entries_.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) entries_[i] = {from[i], to[places[i]]};
    }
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
        // By address first: telling types apart by value compares their names.
        for (const Known& k : known_)
            if (k.type == &type) return k.entry;
        for (const Known& k : known_)
            if (*k.type == type) return k.entry;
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

// A node like `src` (name, tag, layer, active flag, local pose) without its components.
Node* copyNodeAlone(const Node& src, Scene& target, Node* parent) {
    Node* n = target.createNode(src.name(), parent);
    n->setTag(src.tag());
    n->setLayer(src.layer());
    n->setActive(src.isActiveSelf());
    n->setLocalPosition(src.localPosition());
    n->setLocalRotation(src.localRotation());
    n->setLocalScale(src.localScale());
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
    Node* n = copyNodeAlone(src, target, parent);
    state.remap.add(src.id(), n->id());
    for (const auto& c : src.components()) copyComponent(*c, *n, state);
    for (const Node* child : src.children())
        if (!child->isDestroyed()) copyNodes(*child, target, n, state);
    return n;
}

void copyFields(const std::vector<Pair>& pairs, const RemapTable& remap) {
    Collector collect; // one list of fields, grown once, for every component
    for (const Pair& p : pairs) {
        collect.clear();
        p.from->fields(collect);
        Copier copy(collect, remap);
        p.to->fields(copy);
    }
}

// The nodes under `src`, itself first, each before its children (the order copies are made
// in), each with the walk index of its parent (-1 for `src`'s, as for a root).
void walkNodes(const Node& src, std::int32_t parent, std::vector<ClonePlan::Walked>& nodes) {
    const auto index = static_cast<std::int32_t>(nodes.size());
    nodes.push_back({&src, parent});
    for (const Node* child : src.children())
        if (!child->isDestroyed()) walkNodes(*child, index, nodes);
}

struct NodeAt {
    const Node* node;
    std::uint32_t index; // in the walk
};

} // namespace

Node* cloneTree(const Node& source, Scene& target) {
    CopyState state;
    Node* root = copyNodes(source, target, nullptr, state);
    state.remap.seal();
    copyFields(state.pairs, state.remap);
    return root;
}

ClonePlan::ClonePlan(const Scene& source) {
    for (const Node* root : source.roots())
        if (!root->isDestroyed()) walkNodes(*root, -1, nodes_);
    std::vector<NodeAt> byAddress;
    byAddress.reserve(nodes_.size());
    for (std::size_t i = 0; i < nodes_.size(); ++i) byAddress.push_back({nodes_[i].node, static_cast<std::uint32_t>(i)});
    std::sort(byAddress.begin(), byAddress.end(), [](const NodeAt& a, const NodeAt& b) { return a.node < b.node; });
    EntryCache entries;
    // Components join in the order they joined the source: their hooks, and the physics
    // world's objects, go in that order.
    for (const Component* c : source.components()) {
        auto it = std::lower_bound(byAddress.begin(), byAddress.end(), &c->node(),
                                   [](const NodeAt& a, const Node* n) { return a.node < n; });
        if (it == byAddress.end() || it->node != &c->node() || c->isDestroyed()) continue;
        if (const auto* entry = entries.find(typeid(*c))) components_.push_back({c, entry, it->index});
    }
    // Places: the nodes in walk order, then the components in the order above.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> ids;
    ids.reserve(nodes_.size() + components_.size());
    for (const Walked& n : nodes_) ids.push_back({n.node->id().key(), static_cast<std::uint32_t>(ids.size())});
    for (const Copied& c : components_)
        ids.push_back({c.component->id().key(), static_cast<std::uint32_t>(ids.size())});
    std::sort(ids.begin(), ids.end());
    sortedIds_.reserve(ids.size());
    sortedPlaces_.reserve(ids.size());
    for (const auto& [id, place] : ids) {
        sortedIds_.push_back(id);
        sortedPlaces_.push_back(place);
    }
}

void cloneScene(const Scene& source, const ClonePlan& plan, Scene& target) {
    target.reserveLike(source);
    std::vector<Node*> copies;
    std::vector<ObjectId> ids; // the copies' ids, nodes then components, as the plan places them
    copies.reserve(plan.nodes_.size());
    ids.reserve(plan.sortedIds_.size());
    for (const ClonePlan::Walked& n : plan.nodes_) {
        copies.push_back(copyNodeAlone(*n.node, target, n.parent < 0 ? nullptr : copies[n.parent]));
        ids.push_back(copies.back()->id());
    }
    std::vector<Pair> pairs;
    pairs.reserve(plan.components_.size());
    for (const ClonePlan::Copied& c : plan.components_) {
        Component* copy = copies[c.node]->addComponentOf(*c.entry);
        copy->setEnabled(c.component->enabled());
        ids.push_back(copy->id());
        pairs.push_back({const_cast<Component*>(c.component), copy});
    }
    RemapTable remap;
    remap.fillSorted(plan.sortedIds_, plan.sortedPlaces_, ids);
    copyFields(pairs, remap);
}

} // namespace engine
