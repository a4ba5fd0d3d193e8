/*
 * Turns watch strings into records and samples the running scene for them, one line of JSON per
 * write call. The constructor parses the strings; write looks every node up by name again, so no
 * pointer into a scene is kept between steps. Along the way it sets seen flags that are never
 * cleared, and unmatched reads them, so its answer is complete only after the last write.
 */
#include "app/Trace.h"

#include "engine/core/Runtime.h"
#include "engine/scene/JsonFields.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace app {

namespace {

// Nodes of that name in the scene, inactive ones included: copies of a resource share its name.
std::size_t countNamed(const engine::Scene& scene, const std::string& name) {
    std::size_t n = 0;
    for (const engine::Node* root : scene.roots())
        root->walk(true, [&](const engine::Node& node) {
            // Destroyed nodes can still be met in the tree; they are not counted, but the walk
            // goes on past them.
            if (node.name() == name && !node.isDestroyed()) ++n;
            return true;
        });
    return n;
}

} // namespace

// `error` is assigned only on failure, so the caller must pass it in empty to tell the two cases
// apart.
Trace::Trace(const std::string& file, std::vector<std::string> watch, std::string& error) : out_(file) {
    if (!out_) error = "cannot write the trace file " + file;
    for (const std::string& w : watch) {
        // The star is tested before the dot, so "A.B*" counts nodes named "A.B". A lone "*" is too
        // short and is taken as a plain name.
        if (w.size() > 1 && w.back() == '*') {
            watch_.push_back({w.substr(0, w.size() - 1), {}, false, true});
            continue;
        }
        const auto dot = w.find('.');
        // Only the first dot splits: "A.B.C" gives node "A" and type "B.C". Without a dot, npos as
        // the length takes the whole string.
        const std::string node = w.substr(0, dot);
        // "A" and "A.T" share one record and so one entry; "A*" stays apart because its record
        // holds a count only.
        auto it = std::find_if(watch_.begin(), watch_.end(), [&](const Watch& x) { return x.node == node && !x.counted; });
        if (it == watch_.end()) {
            watch_.push_back({node, {}});
            // push_back may reallocate the vector, which invalidates the old iterator.
            it = watch_.end() - 1;
        }
        if (dot == std::string::npos) continue;
        const std::string type = w.substr(dot + 1);
        if (std::none_of(it->components.begin(), it->components.end(), [&](const Watched& c) { return c.type == type; }))
            it->components.push_back({type});
    }
}

void Trace::write(engine::Runtime& runtime, long long step) {
    // In the order of the contract ("step", then "objects"; "pos", "rot", "active"), and the
    // nodes in the order they were watched, so that a line reads as documented.
    nlohmann::ordered_json objects = nlohmann::ordered_json::object();
    // Set even when there is no scene, so such a run still reports its watches as unmatched.
    traced_ = true;
    if (engine::Scene* scene = runtime.scene()) {
        for (Watch& w : watch_) {
            if (w.counted) {
                const std::size_t count = countNamed(*scene, w.node);
                w.seen = w.seen || count > 0;
                objects[w.node + "*"] = nlohmann::ordered_json{{"count", count}};
                continue;
            }
            engine::Node* n = scene->findIncludingInactive(w.node);
            if (!n) continue;
            w.seen = true;
            const auto p = n->position();
            const auto r = n->rotation();
            nlohmann::ordered_json entry{{"pos", {p.x, p.y, p.z}}, {"rot", {r.x, r.y, r.z, r.w}},
                                         {"active", n->isActive()}};
            for (Watched& component : w.components)
                for (const auto& c : n->components())
                    if (!c->isDestroyed() && component.type == c->typeName()) {
                        entry[component.type] = engine::fieldsToJson(*c);
                        component.seen = true;
                        // The first live component of the type supplies the fields; later ones
                        // would overwrite the same key.
                        break;
                    }
            objects[w.node] = std::move(entry);
        }
    }
    out_ << nlohmann::ordered_json{{"step", step}, {"objects", std::move(objects)}}.dump() << '\n';
}

std::vector<std::string> Trace::unmatched() const {
    std::vector<std::string> out;
    // A run that traced no step has found nothing, and has nothing to say about it either.
    if (!traced_) return out;
    for (const Watch& w : watch_) {
        if (!w.seen) {
            // A missing node gets one message, and its components are not reported as well.
            out.push_back("--watch " + w.node + (w.counted ? "*" : "") + ": no node of that name in any traced step");
            continue;
        }
        for (const Watched& c : w.components)
            if (!c.seen)
                out.push_back("--watch " + w.node + "." + c.type + ": '" + w.node + "' never had a " + c.type);
    }
    return out;
}

} // namespace app
