/*
 * Fills a component's fields from its JSON object and turns every mismatch into an error that
 * names the field. readFields hands a JsonReader to the component, whose fields() calls back once
 * per field. Each callback looks up its key, checks kind and range, and writes the value, and
 * finish() then refuses keys that nothing claimed. References and event listeners go through
 * NodeIndex, so the nodes and components they name must exist before the fields are read.
 * Where::fail does not return, so the code after a check can rely on it.
 */
#include "engine/scene/detail/FieldReader.h"

#include "engine/scene/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>
#include <sstream>

namespace engine::loader {

using nlohmann::json;

// Accepts whole numbers as well as fractions, provided they fit a float. 1e39 is a valid double
// but is refused here, because narrowing it later would overflow.
bool isFloat(const json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The array test comes first because size() also answers for other kinds: an object with three
// keys has size 3.
bool isNumberArray(const json& j, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    return std::all_of(j.begin(), j.end(), isFloat);
}

// On success `out` holds the value. When the number is no integer, or too big for long long, `out`
// is left untouched, so callers should give it a starting value.
bool wholeNumberIn(const json& j, long long lo, long long hi, long long& out) {
    // The unsigned case must be tested first, since is_number_integer() is true for unsigned
    // values too. Without the limit check, 18446744073709551615 would turn into -1 in the cast and
    // could pass as in range.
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

// Only the first part of the path is looked up as an id; the remaining parts are child names,
// followed one level at a time. For "player/arm/hand" the head is "player" and the rest
// "arm/hand": the loop finds "arm", moves start to 4, finds "hand" and stops, as no slash follows.
// On failure it returns null and `why` holds a phrase for the caller's error message.
Node* NodeIndex::resolve(const std::string& path, std::string& why) const {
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
    // A null entry marks an id that several nodes share. It is refused only when something refers
    // to it, so duplicate names do no harm by themselves.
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

// The map is a local static, built at the first call, so parsers can be registered during static
// initialization of other source files whatever the order.
std::unordered_map<std::string, SceneLoader::AssetParser>& assetParsers() {
    static std::unordered_map<std::string, SceneLoader::AssetParser> parsers;
    return parsers;
}

// The text begins with a space because it is appended to another message: "sharedMesh" gives "no
// such field (it is now mesh)". Old names are only explained, never accepted as aliases. An
// unknown name gives an empty string.
std::string renamedHint(const std::string& old) {
    static const std::unordered_map<std::string, std::string> renamed = {
        {"MeshFilter", "MeshHolder"},
        {"constraints", "axisLocks (with bits of its own: position x 1, y 2, z 4, rotation x 8, y 16, z 32)"},
        {"playOnAwake", "playOnStart"},
        {"sharedMesh", "mesh"},
        {"sizeDelta", "sizeOffset"},
    };
    const auto it = renamed.find(old);
    return it == renamed.end() ? "" : " (it is now " + it->second + ")";
}

namespace {

// Applies a component's JSON object to its fields; every key must name a field.
class JsonReader final : public FieldVisitor {
public:
    // Keeps references to all three arguments, so they must outlive the reader.
    JsonReader(const json& obj, const Where& where, const NodeIndex& index)
        : obj_(obj), where_(where), index_(index) {}

    // Must run after the component has visited its fields. Before that nothing is marked as taken,
    // and every key but "type" and "enabled" would be refused.
    void finish() {
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            // Compares addresses of entries, not names, which works because take() stored pointers
            // into this same object.
            if (std::find(taken_.begin(), taken_.end(), &*it) == taken_.end())
                where_.fail(it.key(), "no such field" + renamedHint(it.key()));
        }
    }

    void field(const char* name, bool& v) override {
        // When the key is absent `v` is not touched, so the field keeps the value the component
        // gave it. The other overloads follow the same rule.
        if (const json* j = take(name)) v = as(*j, name, json::value_t::boolean, "true or false").get<bool>();
    }
    void field(const char* name, std::int32_t& v) override { field(name, v, kWholeNumberRange); }
    void field(const char* name, std::int32_t& v, FieldRange range) override {
        if (const json* j = take(name)) {
            // Goes by how the number is written: 2.0 is refused although its value is whole. An
            // integer that is too large, such as 3000000000, passes here and gets the range
            // message below.
            if (!j->is_number_integer()) where_.fail(name, "expected a whole number");
            long long x = 0;
            // The int32 limits are checked as well as the field's own range, so the cast below
            // cannot cut the value, however wide that range is.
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
            // Three numbers are enough; alpha then becomes 1, so [1, 0.5, 0] reads as opaque.
            if (!isNumberArray(*j, 4) && !isNumberArray(*j, 3)) where_.fail(name, "expected [r, g, b, a]");
            inRange(name, *j, kNumberRange);
            v = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
                 j->size() == 4 ? (*j)[3].get<float>() : 1.0f};
        }
    }
    void field(const char* name, std::vector<common::Vec2>& v) override {
        if (const json* j = take(name)) {
            // A list in the file replaces the default contents instead of adding to them; an empty
            // list therefore empties the field.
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
        // Listeners from the file replace those already bound.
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
            // Takes the node's first component whose dynamic type has this very registry entry. A
            // component of a derived type with an entry of its own does not match its base type's
            // name.
            for (const auto& comp : n->components()) {
                const Component& candidate = *comp;
                if (ComponentRegistry::instance().find(typeid(candidate)) == entry) { c = comp.get(); break; }
            }
            if (!c) where_.fail(name, "'" + target + "' has no component '" + type + "'");
            auto m = entry->methods.find(method);
            if (m == entry->methods.end()) where_.fail(name, type + " has no bindable method '" + method + "'");
            // bind() returns false when the method's parameters do not fit the event, so the
            // mismatch shows at load and not when the event fires.
            if (!ev.bind(*c, type, method, m->second))
                where_.fail(name, type + "." + method + " takes other arguments than this event passes");
        }
    }
    void field(const char* name, AssetSlot& slot) override {
        const json* j = take(name);
        if (!j) return;
        // An explicit null clears the slot, whereas a missing key leaves the default asset in
        // place.
        if (j->is_null()) { slot.setAsset(nullptr); return; }
        auto it = assetParsers().find(slot.kind());
        if (it == assetParsers().end()) where_.fail(name, std::string("no reader for ") + slot.kind() + " assets");
        std::string error;
        auto asset = it->second(*j, error);
        // A parser may return null without setting an error; the message then falls back to "bad"
        // and the kind, as in "bad Material".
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
        // Sized first, since the elements are then assigned by index. A null in the list still
        // takes its place, as an empty id.
        refs.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) refs.at(i) = resolveRef(items[i], name, type);
    }

    // The length decides the meaning: [0, 90, 0] is Euler angles in degrees, four numbers are a
    // quaternion. The quaternion is normalized, so [0, 0, 0, 2] becomes [0, 0, 0, 1]. Static, so
    // that readRotation can use it without a reader.
    static common::Quat quat(const json& j, const char* name, const Where& where) {
        if (isNumberArray(j, 3) || isNumberArray(j, 4)) inRange(name, j, kNumberRange, where);
        if (isNumberArray(j, 3)) return common::Quat::euler(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
        if (isNumberArray(j, 4))
            return common::Quat{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()}.normalized();
        where.fail(name, "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
    }

    // Every number of `j` (a number or a list of them) inside `range`.
    static void inRange(const char* name, const json& j, FieldRange range, const Where& where) {
        // Both bounds are inclusive. Callers check the shape first, because get<double>() throws a
        // JSON type error on anything that is not a number. The message quotes the offending
        // element, not the whole array.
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
        // The 1e15 bound keeps the cast within long long; larger values go through the stream, as
        // do fractions such as 0.5.
        if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        std::ostringstream s;
        s << d;
        return s.str();
    }

private:
    // Looks up a key and records it as claimed, which is what finish() relies on. A field read by
    // any other route would be reported as unknown. The stored pointers hold because the object is
    // not changed while the reader lives.
    const json* take(const char* name) {
        // A view, measured once, rather than the bare name, measured again at each comparison.
        auto it = obj_.find(std::string_view(name));
        if (it == obj_.end()) return nullptr;
        taken_.push_back(&*it);
        return &*it;
    }
    const json& as(const json& j, const char* name, json::value_t t, const char* what) {
        // Compares the exact JSON type. That suits booleans and strings, but numbers have three
        // types of their own and go through number() or wholeNumberIn().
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
    // Null gives an empty id, the way to write "no object". Otherwise fromNode picks what the
    // field wants from the resolved node, and a node without it is an error. The field stores the
    // object's id, not a pointer.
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
    std::vector<const json*> taken_; // the entries that named a field; a component has a handful
};

} // namespace

// `index` must already cover the nodes this component refers to, including those that come later
// in the file.
void readFields(Component& c, const json& desc, const Where& where, const NodeIndex& index) {
    JsonReader reader(desc, where, index);
    c.fields(reader);
    reader.finish();
}

common::Quat readRotation(const json& j, const char* name, const Where& where) { return JsonReader::quat(j, name, where); }

// `j` must be a number or an array of numbers, nested or not; its shape is not checked here.
void checkInRange(const char* name, const json& j, FieldRange range, const Where& where) {
    JsonReader::inRange(name, j, range, where);
}

} // namespace engine::loader
