/*
 * Turns a component's fields into a JSON object by visiting them: fieldsToJson hands a JsonWriter
 * to the component's own fields(), each call back stores one entry under the declared name, and
 * the finished object is returned. References are reduced to node names, so two nodes sharing a
 * name look alike in the result.
 */
#include "engine/scene/JsonFields.h"

#include "engine/scene/Event.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// A component reference gives its node's name, so which component was meant is lost; a handle that
// no longer resolves gives null.
nlohmann::json refToJson(ObjectId id) {
    Object* o = Object::resolve(id);
    if (!o) return nullptr;
    if (auto* n = dynamic_cast<Node*>(o)) return n->name();
    if (auto* c = dynamic_cast<Component*>(o)) return c->node().name();
    return nullptr;
}

class JsonWriter final : public FieldVisitor {
public:
    nlohmann::json out = nlohmann::json::object();

    void field(const char* n, bool& v) override { out[n] = v; }
    void field(const char* n, std::int32_t& v) override { out[n] = v; }
    void field(const char* n, float& v) override { out[n] = v; }
    void field(const char* n, std::string& v) override { out[n] = v; }
    void field(const char* n, common::Vec2& v) override { out[n] = {v.x, v.y}; }
    void field(const char* n, common::Vec3& v) override { out[n] = {v.x, v.y, v.z}; }
    void field(const char* n, common::Quat& v) override { out[n] = {v.x, v.y, v.z, v.w}; }
    void field(const char* n, common::ColorRGBA& v) override { out[n] = {v.r, v.g, v.b, v.a}; }
    void field(const char* n, std::vector<common::Vec2>& v) override {
        // Assigned before the loop so that an empty vector still writes []; points (1,2) and (3,4)
        // give [[1,2],[3,4]].
        auto& a = out[n] = nlohmann::json::array();
        for (const auto& p : v) a.push_back({p.x, p.y});
    }
    void field(const char* n, std::vector<common::Vec3>& v) override {
        auto& a = out[n] = nlohmann::json::array();
        for (const auto& p : v) a.push_back({p.x, p.y, p.z});
    }
    void field(const char* n, std::vector<float>& v) override { out[n] = v; }
    void field(const char* n, std::vector<std::string>& v) override { out[n] = v; }
    void field(const char* n, EventBase& v) override {
        auto& a = out[n] = nlohmann::json::array();
        // The target is not resolved here, so a binding whose component has been destroyed is
        // still listed.
        for (const auto& b : v.bindings()) a.push_back(b.component + "." + b.method);
    }
    void field(const char* n, AssetSlot& v) override {
        auto asset = v.getAsset();
        // Both branches are made JSON values to give the conditional one type; an empty slot
        // writes null.
        out[n] = asset ? nlohmann::json(asset->describe()) : nlohmann::json(nullptr);
    }
    void reference(const char* n, ObjectId& id, const RefType&) override { out[n] = refToJson(id); }
    void referenceList(const char* n, RefListAccess& list, const RefType&) override {
        auto& a = out[n] = nlohmann::json::array();
        for (std::size_t i = 0; i < list.size(); ++i) a.push_back(refToJson(list.at(i)));
    }
};

} // namespace

nlohmann::json fieldsToJson(Component& c) {
    JsonWriter w;
    c.fields(w);
    return w.out;
}

} // namespace engine
