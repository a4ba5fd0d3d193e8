#pragma once

namespace engine {

// What keeps something worked out from a node (the physics world's records of it) hears of
// the node's changes as they happen, instead of looking at every node for them.
class NodeWatch {
public:
    // The node's world pose may have changed, or its own local pose was written.
    virtual void nodeMoved() = 0;
    // Its world scale may have changed (a scale written on it or above it).
    virtual void nodeRescaled() = 0;
    virtual void layerChanged() = 0;

protected:
    ~NodeWatch() = default;
};

} // namespace engine
