#include "app/Trace.h"

#include "engine/core/Runtime.h"
#include "engine/scene/JsonFields.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

namespace app {

Trace::Trace(const std::string& file, std::vector<std::string> watch, std::string& error) : out_(file) {
    if (!out_) error = "cannot write the trace file " + file;
    for (const std::string& w : watch) {
        const auto dot = w.find('.');
        const std::string node = w.substr(0, dot);
        auto it = std::find_if(watch_.begin(), watch_.end(), [&](const Watch& x) { return x.node == node; });
        if (it == watch_.end()) {
            watch_.push_back({node, {}});
            it = watch_.end() - 1;
        }
        if (dot != std::string::npos) it->components.push_back(w.substr(dot + 1));
    }
}

void Trace::write(engine::Runtime& runtime, long long step) {
    // In the order of the contract ("step", then "objects"; "pos", "rot", "active"), and the
    // nodes in the order they were watched, so that a line reads as documented.
    nlohmann::ordered_json objects = nlohmann::ordered_json::object();
    if (engine::Scene* scene = runtime.scene()) {
        for (const Watch& w : watch_) {
            engine::Node* n = scene->findIncludingInactive(w.node);
            if (!n) continue;
            const auto p = n->position();
            const auto r = n->rotation();
            nlohmann::ordered_json entry{{"pos", {p.x, p.y, p.z}}, {"rot", {r.x, r.y, r.z, r.w}},
                                         {"active", n->isActive()}};
            for (const std::string& type : w.components)
                for (const auto& c : n->components())
                    if (!c->isDestroyed() && type == c->typeName()) {
                        entry[type] = engine::fieldsToJson(*c);
                        break;
                    }
            objects[w.node] = std::move(entry);
        }
    }
    out_ << nlohmann::ordered_json{{"step", step}, {"objects", std::move(objects)}}.dump() << '\n';
}

} // namespace app
