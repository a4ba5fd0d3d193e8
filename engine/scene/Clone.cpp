#include "engine/scene/Clone.h"

#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <unordered_map>

namespace engine {

namespace {

using RemapTable = std::unordered_map<ObjectId, ObjectId>;

ObjectId remap(const RemapTable& table, ObjectId id) {
    auto it = table.find(id);
    return it == table.end() ? id : it->second;
}

// One visited field of the source component, in declaration order.
struct SourceField {
    void* value = nullptr;                   // plain fields: the source's storage
    ObjectId id;                             // references
    std::vector<ObjectId> ids;               // reference lists
    std::shared_ptr<Asset> asset;            // assets
};

class Collector final : public FieldVisitor {
public:
    std::vector<SourceField> fields;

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
    void field(const char*, AssetSlot& v) override { fields.push_back({nullptr, {}, {}, v.getAsset()}); }
    void reference(const char*, ObjectId& id, const RefType&) override { fields.push_back({nullptr, id, {}, {}}); }
    void referenceList(const char*, RefListAccess& list, const RefType&) override {
        SourceField f;
        for (std::size_t i = 0; i < list.size(); ++i) f.ids.push_back(list.at(i));
        fields.push_back(std::move(f));
    }

private:
    void plain(void* p) { fields.push_back({p, {}, {}, {}}); }
};

// Visits the copy's fields in the same order, so field i of the copy is field i of the source.
class Copier final : public FieldVisitor {
public:
    Copier(const std::vector<SourceField>& src, const RemapTable& table) : src_(src), table_(table) {}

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
        const auto& from = *static_cast<EventBase*>(src_[i_++].value);
        v.bindings() = from.bindings();
        for (EventBinding& b : v.bindings()) b.target = remap(table_, b.target);
    }
    void field(const char*, AssetSlot& v) override { v.setAsset(src_[i_++].asset); }
    void reference(const char*, ObjectId& id, const RefType&) override { id = remap(table_, src_[i_++].id); }
    void referenceList(const char*, RefListAccess& list, const RefType&) override {
        const auto& ids = src_[i_++].ids;
        list.resize(ids.size());
        for (std::size_t k = 0; k < ids.size(); ++k) list.at(k) = remap(table_, ids[k]);
    }

private:
    template <class T>
    const T& next() { return *static_cast<const T*>(src_[i_++].value); }

    const std::vector<SourceField>& src_;
    const RemapTable& table_;
    std::size_t i_ = 0;
};

struct Pair {
    Component* from;
    Component* to;
};

Node* copyNodes(const Node& src, Scene& target, Node* parent, RemapTable& table, std::vector<Pair>& pairs) {
    Node* n = target.createNode(src.name(), parent);
    n->setTag(src.tag());
    n->setLayer(src.layer());
    n->setActive(src.isActiveSelf());
    n->setLocalPosition(src.localPosition());
    n->setLocalRotation(src.localRotation());
    n->setLocalScale(src.localScale());
    table[src.id()] = n->id();
    const auto& registry = ComponentRegistry::instance();
    for (const auto& c : src.components()) {
        if (c->isDestroyed()) continue;
        const Component& original = *c;
        const auto* entry = registry.find(typeid(original));
        if (!entry) continue;
        Component* copy = n->addComponentOf(*entry);
        copy->setEnabled(c->enabled());
        table[c->id()] = copy->id();
        pairs.push_back({c.get(), copy});
    }
    for (const Node* child : src.children())
        if (!child->isDestroyed()) copyNodes(*child, target, n, table, pairs);
    return n;
}

} // namespace

Node* cloneTree(const Node& source, Scene& target) {
    RemapTable table;
    std::vector<Pair> pairs;
    Node* root = copyNodes(source, target, nullptr, table, pairs);
    Collector collect; // one list of fields, grown once, for every component
    for (const Pair& p : pairs) {
        collect.fields.clear();
        p.from->fields(collect);
        Copier copy(collect.fields, table);
        p.to->fields(copy);
    }
    return root;
}

} // namespace engine
