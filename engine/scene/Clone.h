#pragma once

namespace engine {

class Node;
class Scene;

// Copies `source` and its subtree into `target` at the root, keeping the source's local pose
// values; see Scene::instantiate. Components whose type is not registered are not copied.
Node* cloneTree(const Node& source, Scene& target);

} // namespace engine
