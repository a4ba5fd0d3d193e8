#pragma once

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

// Writes every contact hook it gets as "enter Other" / "stay Other" / "exit Other" /
// "hit Other", with the physics step it came in, so that tests can check the order.
class ContactRecorder : public engine::Component {
public:
    struct Entry {
        std::string text;
        long long step;
    };
    std::vector<Entry> entries;
    std::vector<engine::Collision> collisions;

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Entry& e : entries) out.push_back(e.text);
        return out;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const Entry& e : entries) n += e.text == text;
        return n;
    }

    void onTriggerEnter(engine::Collider& other) override { note("enter ", other); }
    void onTriggerStay(engine::Collider& other) override { note("stay ", other); }
    void onTriggerExit(engine::Collider& other) override { note("exit ", other); }
    void onCollisionEnter(const engine::Collision& c) override {
        note("hit ", *c.collider);
        collisions.push_back(c);
    }

private:
    void note(const char* what, engine::Collider& other) {
        entries.push_back({what + other.node().name(), runtime().time().stepCount});
    }
};
