/*
 * Keeps component types under two indexes: by name, for building what a scene file asks for, and
 * by C++ type, for getting from an object back to its entry. Registration fills both; the lookups
 * only read them.
 */
#include "engine/scene/Registry.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry* r = new ComponentRegistry; // outlives every object at exit
    return *r;
}

ComponentRegistry::Entry& ComponentRegistry::add(const std::string& name, std::type_index type,
                                                 Factory create, std::uint8_t heardHooks) {
    const auto known = byType_.find(type);
    // A taken name passes only if this type's current entry is the one under it; registering again
    // then refreshes that entry and keeps its methods.
    if (auto it = byName_.find(name); it != byName_.end() && (known == byType_.end() || known->second != &it->second)) {
        // Two classes under one name would make scene files build the wrong one.
        std::fprintf(stderr, "ragtap: two component types are registered as '%s'; rename one\n", name.c_str());
        std::abort();
    }
    Entry& e = byName_[name];
    e.name = name;
    e.create = create;
    e.heardHooks = heardHooks;
    // This pointer survives later additions, since unordered_map does not move its elements when
    // it rehashes.
    byType_[type] = &e;
    return e;
}

const ComponentRegistry::Entry* ComponentRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const char* ComponentRegistry::nameOf(std::type_index type) const {
    if (type == typeid(Node)) return "Node";
    const Entry* e = find(type);
    return e ? e->name.c_str() : type.name();
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, e] : byName_) out.push_back(name);
    // The map's order is unspecified, so sorting keeps the list stable.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace engine
