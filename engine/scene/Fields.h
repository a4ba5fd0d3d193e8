#pragma once

// One declaration of a component's fields, `void fields(FieldVisitor& v)`, serves loading
// from scene files, copying templates and tracing. Fields are declared by the names the
// game's design gives them, in declaration order.

#include "common/Color.h"
#include "common/Quat.h"
#include "common/Vec2.h"
#include "common/Vec3.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Node;
class EventBase;

// How a reference field finds its target on a node named in a scene file.
struct RefType {
    const std::type_info& type;       // Node, or the component's class
    Object* (*fromNode)(Node& node);  // the node itself, or its first component of the type
};

template <class T>
const RefType& refTypeOf();

// Lets a visitor read and resize a std::vector<Ref<T>> without knowing T.
class RefListAccess {
public:
    virtual ~RefListAccess() = default;
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t n) = 0;
    virtual ObjectId& at(std::size_t i) = 0;
};

// The values a number field may take in a scene file, both ends included: a file with a
// value outside them is refused, naming the field. A field declared without one takes the
// range of its kind, which holds for every part of a vector, colour or list too; the ranges
// are listed in docs/scene-limits.md.
struct FieldRange {
    double min;
    double max;
};
// Numbers: well inside what a float keeps exact enough to simulate with.
inline constexpr FieldRange kNumberRange{-1e6, 1e6};
// Whole numbers: counters that grow by one a step stay far from the 32-bit limit.
inline constexpr FieldRange kWholeNumberRange{-1e9, 1e9};
// Bit masks (layer masks): every 32-bit value.
inline constexpr FieldRange kBitMaskRange{-2147483648.0, 2147483647.0};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // A field with a range of its own (see FieldRange); visitors other than the scene
    // reader see a plain field.
    virtual void field(const char* name, float& v, FieldRange) { field(name, v); }
    virtual void field(const char* name, std::int32_t& v, FieldRange) { field(name, v); }
    virtual void field(const char* name, common::Vec3& v, FieldRange) { field(name, v); }

    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, std::int32_t& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, common::Vec2& v) = 0;
    virtual void field(const char* name, common::Vec3& v) = 0;
    virtual void field(const char* name, common::Quat& v) = 0;
    virtual void field(const char* name, common::ColorRGBA& v) = 0;
    virtual void field(const char* name, std::vector<common::Vec2>& v) = 0;
    virtual void field(const char* name, std::vector<common::Vec3>& v) = 0;
    virtual void field(const char* name, std::vector<float>& v) = 0;
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, EventBase& v) = 0;
    virtual void field(const char* name, AssetSlot& v) = 0;
    virtual void reference(const char* name, ObjectId& id, const RefType& type) = 0;
    virtual void referenceList(const char* name, RefListAccess& list, const RefType& type) = 0;

    template <class T>
    void field(const char* name, Ref<T>& r) { reference(name, r.id(), refTypeOf<T>()); }

    template <class T>
    void field(const char* name, std::vector<Ref<T>>& refs);
};

template <class T>
void FieldVisitor::field(const char* name, std::vector<Ref<T>>& refs) {
    struct Access final : RefListAccess {
        std::vector<Ref<T>>& v;
        explicit Access(std::vector<Ref<T>>& vec) : v(vec) {}
        std::size_t size() const override { return v.size(); }
        void resize(std::size_t n) override { v.resize(n); }
        ObjectId& at(std::size_t i) override { return v[i].id(); }
    } access(refs);
    referenceList(name, access, refTypeOf<T>());
}

} // namespace engine
