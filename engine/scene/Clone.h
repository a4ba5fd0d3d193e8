#pragma once

#include "engine/scene/Registry.h"

#include <cstdint>
#include <vector>

namespace engine {

class Node;
class Scene;

// Copies `source` and its subtree into `target` at the root, keeping the source's local pose
// values; see Scene::instantiate. Components whose type is not registered are not copied.
Node* cloneTree(const Node& source, Scene& target);

// What copying a scene that never changes (one kept to be copied at every load) needs to
// work out only once: the walk over its nodes, each component's registry entry and node, and
// the order of the ids. Good for as long as the scene is as it was when the plan was made.
class ClonePlan {
public:
    explicit ClonePlan(const Scene& source);

    // A node of the source in the walk over its roots, each before its children.
    struct Walked {
        const Node* node;
        std::int32_t parent; // its parent's index in the walk; -1 for a root
    };

private:
    friend void cloneScene(const Scene& source, const ClonePlan& plan, Scene& target);
    struct Copied {
        const Component* component;
        const ComponentRegistry::Entry* entry;
        std::uint32_t node; // the index of its node in the walk over the roots
    };
    std::vector<Copied> components_; // those to copy, in the order they joined the source
    std::vector<Walked> nodes_;
    // The source's ids in ascending order, each with its place among the copies: the nodes in
    // walk order, then the components.
    std::vector<std::uint64_t> sortedIds_;
    std::vector<std::uint32_t> sortedPlaces_;
};

// Copies every root of `source` and its subtree into `target`, which holds nothing yet: the
// same objects in the same order, components registered in the order they were in `source`.
void cloneScene(const Scene& source, const ClonePlan& plan, Scene& target);

} // namespace engine
