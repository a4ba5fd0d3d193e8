#pragma once

namespace engine {

class Node;
class Scene;

// Copies `source` and its subtree into `target` at the root, keeping the source's local pose
// values; see Scene::instantiate. Components whose type is not registered are not copied.
Node* cloneTree(const Node& source, Scene& target);

// Copies every root of `source` and its subtree into `target`, which holds nothing yet: the
// same objects in the same order, components registered in the order they were in `source`.
void cloneScene(const Scene& source, Scene& target);

} // namespace engine
